// Properties: the paths over the property table, each of which hands every row to its kind of
// field: a property read and written by name, the settings loaded from and saved into the host's
// configuration tree, and copied.
#pragma once

#include "properties/property_table.h"
#include "settings/logger_settings.h"

namespace vidiv {

// The value as text in buffer, cut to capacity - 1 units and terminated (capacity >= 1).
void read_property(const LoggerSettings& settings, const PropertyName& property, char16_t* buffer,
                   int capacity);
// The value read from text as the property's kind reads it. False, nothing changed, for a value
// that the kind refuses (a facility that the table lacks).
bool write_property(LoggerSettings& settings, const PropertyName& property, const char16_t* value);

// Every row from its key under `path` (the root when null): a text only when the host gives a
// non-empty one, a number whenever the host answers (with a base prefix allowed), otherwise its
// initial value, a flag whenever the host answers; every level gets its name or the default one.
void load_settings(LoggerSettings& settings, const char16_t* path);

// Every row under root + "/" + its key (a null root is the empty one): texts as held (the empty
// text for an absent one), numbers in decimal, the template with its escapes (the default one when
// the logger has none), each level's name under its "L" key. The host's answers do not matter:
// every key is written.
void save_settings(const LoggerSettings& settings, const char16_t* root);

// Every field of `from` into `to`, so that they can be used after the lock that guards them is
// released. False (errno ENOMEM) when a text could not be copied; `to` is then incomplete.
bool copy_settings(const LoggerSettings& from, LoggerSettings& to);

} // namespace vidiv
