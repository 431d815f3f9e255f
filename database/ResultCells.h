#pragma once
// A whole result read cell by cell into the type a loop keeps its cells in,
// each cell once: whole numbers as numbers, every other cell as its text.

#include "database/FieldText.h"
#include "platform/DbTypes.h"
#include "platform/Recordset.h"

#include <QHash>
#include <QMetaType>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace MivoDataBase {

// The cells of one result as Cell values: Cell::Whole(n) for a whole number
// of a number column (not a truth or a date), else Cell::Of(text) of the
// text FieldValueText gives the cell. Such a text is made once for all the
// cells of its column that bring the same bytes (before the result makes a
// string of each), a real's text once for all the cells of its value: a
// loop over many rows that repeat their texts makes each one once.
template <class Cell>
class ResultCells {
public:
    ResultCells(const Db::Recordset &rs, QChar decimalSeparator)
        : m_rs(rs),
          m_separator(decimalSeparator),
          m_types(static_cast<size_t>(rs.fieldCount())),
          m_numbers(m_types.size()),
          m_texts(m_types.size()),
          m_reals(m_types.size())
    {
        for (size_t f = 0; f < m_types.size(); ++f) {
            m_types[f] = rs.column(static_cast<int>(f)).type;
            m_numbers[f] = m_types[f] != Db::adBoolean && !Db::isDateType(m_types[f]);
        }
    }

    Cell at(int row, int column)
    {
        const size_t f = static_cast<size_t>(column);
        const QVariant &held = m_rs.heldValue(row, column);
        const int type = m_types[f];
        // The type read in place, once.
        const int id = held.data_ptr().type().id();
        if (id == PendingType()) {
            const auto &pending = *static_cast<const Db::PendingText *>(held.constData());
            const std::string_view bytes(pending.bytes, static_cast<size_t>(pending.length));
            auto &texts = m_texts[f];
            auto it = texts.find(bytes);
            if (it != texts.end()) return it->second;
            const Cell made = Cell::Of(FieldValueText(type, m_rs.rawValue(row, column), QString(), m_separator));
            texts.emplace(bytes, made);
            return made;
        }
        const bool number = m_numbers[f] != 0;
        if (number && id == QMetaType::Int) return Cell::Whole(*static_cast<const int *>(held.constData()));
        if (number && id == QMetaType::LongLong) return Cell::Whole(*static_cast<const qlonglong *>(held.constData()));
        if (number && id == QMetaType::Double) {
            // A real's text depends on its value and the column's type alone.
            quint64 bits;
            std::memcpy(&bits, held.constData(), sizeof bits);
            QHash<quint64, Cell> &reals = m_reals[f];
            auto it = reals.find(bits);
            if (it == reals.end())
                it = reals.insert(bits, Cell::Of(FieldValueText(type, held, QString(), m_separator)));
            return it.value();
        }
        return Cell::Of(FieldValueText(type, m_rs.rawValue(row, column), QString(), m_separator));
    }

private:
    static int PendingType()
    {
        static const int id = QMetaType::fromType<Db::PendingText>().id();
        return id;
    }

    const Db::Recordset &m_rs;
    const QChar m_separator;
    std::vector<int> m_types;
    std::vector<char> m_numbers; // whether a column's whole numbers and reals are numbers
    // By the cell's bytes, in a standard map, which keeps each key's hash as
    // it grows: a result's rows bring thousands of texts.
    std::vector<std::unordered_map<std::string_view, Cell>> m_texts;
    std::vector<QHash<quint64, Cell>> m_reals;
};

} // namespace MivoDataBase
