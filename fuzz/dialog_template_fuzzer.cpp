// Windows 3.x dialog templates of any bytes, as DialogBoxIndirect is handed
// them: the format's reader and the dialog manager's agree, and a template
// that decodes encodes to the bytes it was read from.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "ne/dialog_template.h"
#include "support/resources.h"
#include "support/scratch.h"

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    if (!fuzz::read_dialog_both_ways(bytes)) return 0;
    auto decoded = win16::ne::decode_dialog_template(bytes);
    if (auto encoded = win16::ne::encode_dialog_template(*decoded)) {
        require(encoded->size() <= size && std::equal(encoded->begin(), encoded->end(), bytes.begin()),
                "a template encodes to the bytes it was read from");
    }
    return 0;
}
