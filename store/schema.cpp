// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/schema.h"

namespace panelry {

int imageWidth(const FieldDef& field)
{
    switch (field.type) {
    case FieldType::Text:
        return field.width;
    case FieldType::Decimal:
        return 8; // sign and 7 digits of hundredths
    case FieldType::Byte:
        return 3;
    case FieldType::Long:
        return 11; // sign and 10 digits
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return 0;
}

int Schema::fieldIndex(const QString& name) const
{
    // The first match wins: of two names that differ only in case, the later field can't be found
    // by name.
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int Schema::keyIndex(const QString& name) const
{
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int Schema::imageSize() const
{
    // A Text of width 30, a Decimal and a Byte give 30 + 8 + 3 = 41.
    int size = 0;
    for (const FieldDef& f : fields)
        size += imageWidth(f);
    return size;
}

} // namespace panelry
