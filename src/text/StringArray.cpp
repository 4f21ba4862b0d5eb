#include "text/StringArray.h"

#include "text/NonSpacingMark.h"
#include "text/TextUtils.h"

#include <algorithm>

namespace TnTarvenixUtils {

TStringArray StrToStrArray(std::u16string_view AStr, char16_t _ASep) {
    TStringArray fields;
    const size_t n = AStr.size();
    size_t i = 0;
    while (i < n) {
        std::u16string value;
        if (AStr[i] == u'"') {
            ++i;
            while (i < n) {
                if (AStr[i] == u'"') {
                    if (i + 1 < n && AStr[i + 1] == u'"') {
                        value += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += AStr[i++];
            }
        } else {
            size_t end = AStr.find(_ASep, i);
            if (end == std::u16string_view::npos) end = n;
            value.assign(AStr.substr(i, end - i));
            i = end;
        }
        fields.push_back(std::move(value));
        if (i < n && AStr[i] == _ASep) {
            ++i;
            while (const size_t mark = NonSpacingMarkAt(AStr, i)) i += mark;
            if (i == n) fields.emplace_back();
        }
    }
    return fields;
}

std::u16string GetValorParametro(std::u16string_view _AChave, std::u16string_view _ADic) {
    const std::u16string key = AsciiUpper(Trim(_AChave));
    for (const auto& item : StrToStrArray(_ADic, u';')) {
        auto pair = StrToStrArray(item, u'=');
        if (pair.size() == 2 && AsciiUpper(Trim(pair[0])) == key) return pair[1];
    }
    return {};
}

std::u16string PadronizarString(std::u16string_view _AText) { return AsciiLower(Trim(_AText)); }

bool InArrayIgnoreCase(std::u16string_view _AText, const TStringArray& _AArray) {
    const std::u16string wanted = PadronizarString(_AText);
    return std::any_of(_AArray.begin(), _AArray.end(),
                       [&](const std::u16string& item) { return PadronizarString(item) == wanted; });
}

std::u16string PreencherAEsquerda(std::u16string_view _AText, int _AWidth, std::u16string_view _AFiller) {
    std::u16string result(_AText);
    if (_AFiller.empty()) return result;  // nothing to fill with
    while (static_cast<long long>(result.size() + _AFiller.size()) <= _AWidth)
        result.insert(0, _AFiller);
    return result;
}

}  // namespace TnTarvenixUtils
