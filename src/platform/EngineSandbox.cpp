#include "platform/EngineSandbox.h"

namespace platform {

std::u16string SandboxOffNote(bool disabledByVariable, EngineSandbox support) {
    constexpr char16_t kPrefix[] = u"O navegador roda sem o isolamento das páginas (sandbox): ";
    if (disabledByVariable) return kPrefix + std::u16string(u"QTWEBENGINE_DISABLE_SANDBOX está definida.");
    switch (support) {
        case EngineSandbox::Usable: return {};
        case EngineSandbox::Administrator: return kPrefix + std::u16string(u"o programa roda como administrador (root).");
        case EngineSandbox::NotOffered:
            return kPrefix + std::u16string(u"o sistema não oferece namespaces de usuário sem privilégios.");
    }
    return {};
}

}  // namespace platform
