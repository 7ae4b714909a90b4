#include "engine/store/Store.hpp"

#include "engine/core/Log.hpp"
#include "engine/store/StoreDatabase.hpp"

#include <system_error>
#include <utility>

namespace engine {
namespace {

std::string quoted(const std::filesystem::path& file) {
    return "\"" + file.string() + "\"";
}

}  // namespace

Store::Store(std::unique_ptr<StoreDatabase> database)
    : database_(std::move(database)),
      game_(*spaces_.emplace("", std::unique_ptr<StoreSpace>(new StoreSpace(""))).first->second) {}

Store::~Store() {
    commit();
}

std::unique_ptr<Store> Store::open(const std::filesystem::path& file) {
    std::error_code error;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), error);
    }
    if (error) {
        return inMemoryFallback("cannot create the folder of store file " + quoted(file) + ": " +
                                error.message());
    }
    auto opened = StoreDatabase::open(file);
    if (opened.database) {
        return withRows(std::move(opened));
    }
    if (opened.problem.fileInUse) {
        return inMemoryFallback("store file " + quoted(file) + " is in use (" +
                                opened.problem.reason + ")");
    }
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
        return inMemoryFallback("cannot create store file " + quoted(file) + " (" +
                                opened.problem.reason + ")");
    }
    return openFresh(file, opened.problem.reason);
}

std::unique_ptr<Store> Store::openInMemory() {
    return std::unique_ptr<Store>(new Store(nullptr));
}

std::unique_ptr<Store> Store::openFresh(const std::filesystem::path& file,
                                        const std::string& problem) {
    std::error_code error;
    const auto movedTo = StoreDatabase::moveAside(file, error);
    if (error) {
        return inMemoryFallback("store file " + quoted(file) + " is unusable (" + problem +
                                ") and cannot be moved aside: " + error.message());
    }
    Log::error("Store file " + quoted(file) + " is unusable (" + problem + "); moved it to " +
               quoted(movedTo) + " and started a fresh store");
    auto fresh = StoreDatabase::open(file);
    if (!fresh.database) {
        return inMemoryFallback("cannot create a fresh store file " + quoted(file) + " (" +
                                fresh.problem.reason + ")");
    }
    return withRows(std::move(fresh));
}

std::unique_ptr<Store> Store::inMemoryFallback(const std::string& reason) {
    Log::error("Store: " + reason + "; settings are kept in memory only and will not be saved");
    return openInMemory();
}

std::unique_ptr<Store> Store::withRows(StoreFileOpening&& opened) {
    std::unique_ptr<Store> store(new Store(std::move(opened.database)));
    for (auto& row : opened.rows) {
        store->space(row.space).values_.insert_or_assign(std::move(row.key), std::move(row.value));
    }
    return store;
}

std::int32_t Store::getInt(std::string_view key, std::int32_t defaultValue) const {
    return game_.getInt(key, defaultValue);
}

float Store::getFloat(std::string_view key, float defaultValue) const {
    return game_.getFloat(key, defaultValue);
}

std::string Store::getString(std::string_view key, std::string_view defaultValue) const {
    return game_.getString(key, defaultValue);
}

void Store::setInt(std::string_view key, std::int32_t value) {
    game_.setInt(key, value);
}

void Store::setFloat(std::string_view key, float value) {
    game_.setFloat(key, value);
}

void Store::setString(std::string_view key, std::string_view value) {
    game_.setString(key, value);
}

bool Store::hasKey(std::string_view key) const {
    return game_.hasKey(key);
}

void Store::deleteKey(std::string_view key) {
    game_.deleteKey(key);
}

void Store::deleteAll() {
    game_.deleteAll();
}

std::vector<StoreEntry> Store::entries() const {
    return game_.entries();
}

StoreSpace& Store::space(std::string_view name) {
    auto it = spaces_.find(name);
    if (it == spaces_.end()) {
        const std::string spaceName(name);
        it = spaces_.emplace(spaceName, std::unique_ptr<StoreSpace>(new StoreSpace(spaceName)))
                 .first;
    }
    return *it->second;
}

void Store::commit() {
    collectChanges();
    if (changes_.empty()) {
        return;
    }
    const bool written = database_ == nullptr || database_->write(changes_);
    // The changes point into the changed-key sets, so they go before those sets are cleared.
    changes_.clear();
    if (!written) {
        return;
    }
    for (auto& [name, space] : spaces_) {
        space->changed_.clear();
    }
}

void Store::checkpoint() {
    commit();
    if (database_ != nullptr) {
        static_cast<void>(database_->checkpoint());
    }
}

void Store::collectChanges() {
    changes_.clear();
    for (const auto& [name, space] : spaces_) {
        for (const auto& key : space->changed_) {
            changes_.push_back({name, key, space->find(key)});
        }
    }
}

}  // namespace engine
