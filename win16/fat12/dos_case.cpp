#include "fat12/dos_case.h"

#include "text/oem_case.h"

namespace win16::fat12 {

bool same_dos_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (text::dos_upper(static_cast<unsigned char>(a[i])) != text::dos_upper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace win16::fat12
