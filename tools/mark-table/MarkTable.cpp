// Writes the code points of one Unicode general category, as utf8proc's data
// has it, as the ranges of a C++ table, for builds where the library itself
// is not at hand.
//
//   mark-table OUTPUT CATEGORY      (CATEGORY: Mn or Cf)
#include <utf8proc.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const utf8proc_category_t category = std::strcmp(argv[2], "Cf") == 0   ? UTF8PROC_CATEGORY_CF
                                         : std::strcmp(argv[2], "Mn") == 0 ? UTF8PROC_CATEGORY_MN
                                                                            : UTF8PROC_CATEGORY_CN;
    if (category == UTF8PROC_CATEGORY_CN) return 2;
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) return 1;
    long first = -1;
    for (long code = 0; code <= 0x110000; ++code) {
        const bool member = code <= 0x10FFFF && utf8proc_category(static_cast<utf8proc_int32_t>(code)) == category;
        if (member && first < 0) first = code;
        if (!member && first >= 0) {
            std::fprintf(out, "{0x%lX, 0x%lX},\n", first, code - 1);
            first = -1;
        }
    }
    std::fprintf(out, "// utf8proc %s, category %s\n", utf8proc_version(), argv[2]);
    return std::fclose(out) == 0 ? 0 : 1;
}
