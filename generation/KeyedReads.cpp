#include "generation/KeyedReads.h"

#include <algorithm>

#include "base/Error.h"
#include "data/ModuloDados.h"

namespace generation {

namespace {

// Runs the read, giving it up on an error that is not a fault.
bool GivenUpUnlessFault(db::Query& query, const std::function<void()>& read) {
    try {
        read();
        return true;
    } catch (const base::Error&) {
        if (query.GetConnection().Faults().Tripped()) throw;
        query.Close();
        return false;
    }
}

}  // namespace

bool ReadsManyKeysAtOnce(TMD& md) { return !md.ZConnection1.HostName.empty(); }

bool ReadListedKeys(db::Query& query, const db::KeyedSelect& select, const std::vector<std::int64_t>& numbers,
                    const std::function<void(db::Query&, int)>& bindOthers,
                    const std::function<void(std::size_t)>& row, bool hold) {
    std::vector<std::string> lists(1);
    for (std::int64_t number : numbers) {
        const std::string item = std::to_string(number) + ",";
        if (lists.back().size() + item.size() > db::ListedKeysRoom) lists.emplace_back();
        lists.back() += item;
    }
    if (lists.size() > db::ListedKeysLists) return false;
    lists.resize(db::ListedKeysLists);
    return GivenUpUnlessFault(query, [&] {
        query.SetStatement({db::ListedKeysText(select)});
        for (std::size_t l = 0; l < lists.size(); ++l) query.ParamAsString(static_cast<int>(l), lists[l]);
        bindOthers(query, static_cast<int>(db::ListedKeysLists));
        if (hold) {
            query.Open();
            return;
        }
        query.OpenEach([&] { row(static_cast<std::size_t>(query.FieldByName(db::KeyPlaceColumn).AsInteger())); });
    });
}

bool ReadSlottedKeys(db::Query& query, const db::KeyedSelect& select, std::size_t keys,
                     const std::function<void(db::Query&, int, std::size_t)>& bindKey,
                     const std::function<void(std::size_t)>& row) {
    const std::size_t slots = std::min(keys, db::MaxKeySlots);
    const int perKey = static_cast<int>(select.keys.size());
    return GivenUpUnlessFault(query, [&] {
        for (std::size_t first = 0; first < keys; first += slots) {
            const std::size_t count = std::min(slots, keys - first);
            query.SetStatement({db::SlottedKeysText(select, slots)});
            query.ParamAsInteger(0, static_cast<std::int64_t>(count));
            for (std::size_t s = 0; s < slots; ++s) {
                const int param = 1 + static_cast<int>(s) * perKey;
                if (s < count) {
                    bindKey(query, param, first + s);
                } else {
                    for (int k = 0; k < perKey; ++k) query.ParamAsNull(param + k);
                }
            }
            query.OpenEach([&] {
                row(first + static_cast<std::size_t>(query.FieldByName(db::KeyPlaceColumn).AsInteger()));
            });
        }
    });
}

}  // namespace generation
