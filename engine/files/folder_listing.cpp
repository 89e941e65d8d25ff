/*
 * Walks a single folder level with the error-code forms of std::filesystem, keeps the regular
 * files and sorts them, since directory order is unspecified. One error code per walk decides
 * whether the result stands: once it is set, the entries gathered so far are dropped. The name
 * listing is built on the path listing and inherits its order and error handling.
 */
#include "engine/files/folder_listing.h"

#include <algorithm>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

std::vector<std::filesystem::path> listFilePaths(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) return files;

    std::filesystem::directory_iterator it(folder, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        // Kept apart from ec so that an entry whose type can't be read is skipped instead of
        // ending the walk.
        std::error_code typeError;
        if (it->is_regular_file(typeError)) files.push_back(it->path());
    }
    if (ec) {
        Log::error("files: could not list " + folder.string() + " (" + ec.message() +
                   "); check that it is a readable folder");
        return {};
    }
    std::sort(files.begin(), files.end());
    return files;
}

Result<std::vector<ListedFile>> listFilesWithWriteTimes(const std::filesystem::path& folder) {
    using Listing = Result<std::vector<ListedFile>>;
    std::vector<ListedFile> files;
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) return Listing::success({});
    std::filesystem::directory_iterator it(folder, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::error_code entryError;
        if (!it->is_regular_file(entryError)) continue;
        auto time = it->last_write_time(entryError);
        // A time that can't be read, as when the file is deleted during the walk, fails the whole
        // listing.
        if (entryError) {
            ec = entryError;
            break;
        }
        files.push_back({it->path(), time});
    }
    if (ec) {
        Log::error("files: could not list " + folder.string() + " (" + ec.message() +
                   "); check that it is a readable folder");
        return Listing::failure(ec.message());
    }
    std::sort(files.begin(), files.end(),
              [](const ListedFile& a, const ListedFile& b) { return a.path < b.path; });
    return Listing::success(std::move(files));
}

std::vector<std::string> listFileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // All paths share the same folder part, so their order is also the order of the names.
    for (const std::filesystem::path& file : listFilePaths(folder)) names.push_back(file.filename().string());
    return names;
}

}  // namespace engine
