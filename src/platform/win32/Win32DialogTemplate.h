#pragma once
// A dialog built in memory, for the program's own small dialogs (a prompt,
// the proxy's login): no resource file needed, and the texts are set when
// the dialog opens.

#include <windows.h>

#include <vector>

namespace platform {

// A dialog template built in memory: DLGTEMPLATE and its items, each
// item on a four-byte boundary.
class DialogTemplate {
public:
    DialogTemplate(const wchar_t* font, WORD points, short width, short height) {
        Long(DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
        Long(0);
        count_ = words_.size();
        words_.push_back(0);
        for (short value : {short(0), short(0), width, height}) words_.push_back(static_cast<WORD>(value));
        words_.push_back(0);  // no menu
        words_.push_back(0);  // the system's dialog class
        words_.push_back(0);  // the title is set when it opens
        words_.push_back(points);
        Text(font);
    }
    void Add(WORD type, DWORD style, short x, short y, short width, short height, WORD id) {
        if (words_.size() % 2) words_.push_back(0);
        Long(style | WS_CHILD | WS_VISIBLE);
        Long(0);
        for (short value : {x, y, width, height}) words_.push_back(static_cast<WORD>(value));
        words_.push_back(id);
        words_.push_back(0xFFFF);
        words_.push_back(type);
        words_.push_back(0);  // the text is set when it opens
        words_.push_back(0);  // no creation data
        ++words_[count_];
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

    static constexpr WORD kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082;

private:
    void Long(DWORD value) {
        words_.push_back(LOWORD(value));
        words_.push_back(HIWORD(value));
    }
    void Text(const wchar_t* text) {
        while (*text) words_.push_back(static_cast<WORD>(*text++));
        words_.push_back(0);
    }
    std::vector<WORD> words_;
    size_t count_ = 0;
};

}  // namespace platform
