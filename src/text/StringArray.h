#pragma once
// The string array and the key=value list: the ordered texts a text splits
// into at one separator, and the look-ups over them that every layer uses.

#include <string>
#include <string_view>
#include <vector>

using TStringArray = std::vector<std::u16string>;

namespace TnTarvenixUtils {

// Every separator ends a field, an empty field counts, and a field that
// begins with a double quote runs to its closing quote ("" inside stands for
// one quote).
TStringArray StrToStrArray(std::u16string_view AStr, char16_t _ASep);
// The value of `_AChave` in a list of key=value items separated by ";":
// keys trimmed and compared without ASCII case, the value as it stands.
std::u16string GetValorParametro(std::u16string_view _AChave, std::u16string_view _ADic);
bool InArrayIgnoreCase(std::u16string_view _AText, const TStringArray& _AArray);
// Trimmed, ASCII letters lowered.
std::u16string PadronizarString(std::u16string_view _AText);
// `_AText` with `_AFiller` put in front while the whole stays within `_AWidth`.
std::u16string PreencherAEsquerda(std::u16string_view _AText, int _AWidth, std::u16string_view _AFiller);

}  // namespace TnTarvenixUtils
