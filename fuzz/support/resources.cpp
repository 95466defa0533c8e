#include "support/resources.h"

#include "ne/bitmap_resource.h"
#include "ne/dialog_template.h"
#include "ne/icon_resources.h"
#include "ne/string_table.h"
#include "support/scratch.h"
#include "user/dialog_template.h"

namespace fuzz {

namespace type = win16::ne::resource_type;

bool read_dialog_both_ways(std::span<const uint8_t> bytes) {
    auto decoded = win16::ne::decode_dialog_template(bytes);
    auto shown = win16::user::parse_dialog_template(bytes.data(), bytes.size());
    if (!decoded) return false;
    // The dialog manager, which shows the dialog, reads what the format's
    // reader reads, the same; it only refuses a control without a class.
    bool classless = false;
    for (const auto& item : decoded->items)
        if (const auto* name = std::get_if<std::string>(&item.window_class)) classless = classless || name->empty();
    require(shown.has_value() || classless, "the dialog manager reads a dialog template that decodes");
    if (shown) {
        require(shown->items.size() == decoded->items.size() && shown->caption == decoded->caption &&
                    shown->style == decoded->style && shown->has_font == decoded->font.has_value(),
                "both readers read a dialog template the same");
        for (size_t i = 0; i < shown->items.size(); ++i)
            require(shown->items[i].id == decoded->items[i].id &&
                        shown->items[i].creation_data == decoded->items[i].extra,
                    "both readers read a control the same");
    }
    return true;
}

void decode_resources(const win16::ne::NeModule& module,
                      const std::function<bool(const win16::ne::Resource&)>& must_read) {
    for (const auto& resource : module.resources) {
        if (!resource.type.is_number()) continue;
        const bool require_valid = must_read(resource);
        const auto& data = resource.data;
        switch (resource.type.number()) {
        case type::string: {
            const bool read = win16::ne::decode_string_block(data).ok();
            if (require_valid) require(read, "a string block reads");
            break;
        }
        case type::dialog: {
            const bool decoded = read_dialog_both_ways(data);
            if (require_valid) require(decoded, "a dialog template decodes");
            break;
        }
        case type::bitmap:
        case type::icon: {
            const bool described = win16::ne::describe_dib(data).ok();
            if (require_valid) require(described, "a bitmap reads");
            break;
        }
        case type::group_icon: {
            const bool read = win16::ne::decode_group_icon(data).ok();
            if (require_valid) require(read, "a group icon reads");
            break;
        }
        default: break;
        }
    }
}

}  // namespace fuzz
