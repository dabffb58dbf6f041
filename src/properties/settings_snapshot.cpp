// Properties: copying them (settings_snapshot.h), row by row of the property table.
#include "properties/settings_snapshot.h"

#include "base/text.h"
#include "properties/property_table.h"

namespace vidiv {
namespace {

bool copy_text(const OwnedText& from, OwnedText& to) {
    to = from ? owned_copy(from.get()) : OwnedText();
    return !from || to;
}

bool copy_row(const PropertyRow& row, const LoggerSettings& from, LoggerSettings& to) {
    switch (row.kind) {
    case PropertyKind::TEXT:
    case PropertyKind::TEMPLATE:
        return copy_text(from.*row.text, to.*row.text);
    case PropertyKind::NUMBER:
        to.*row.number = from.*row.number;
        return true;
    case PropertyKind::FLAG:
        to.*row.flag = from.*row.flag;
        return true;
    case PropertyKind::LEVEL_NAME:
        for (int level = 0; level < LEVEL_COUNT; ++level) {
            if (!copy_text(from.levels[level], to.levels[level])) {
                return false;
            }
        }
        return true;
    }
    return false;
}

} // namespace

bool copy_settings(const LoggerSettings& from, LoggerSettings& to) {
    for (const PropertyRow& row : PROPERTY_TABLE) {
        if (!copy_row(row, from, to)) {
            return false;
        }
    }
    return true;
}

} // namespace vidiv
