/*
 * Gets JSON from disk to a tree in two steps that callers can also use apart. readJsonFile brings
 * a file into a string under a size cap and answers with false and a short reason; parseJsonText
 * turns a string into a tree and throws JsonTextError. The parse goes through the library's event
 * interface: LimitedDomBuilder passes the events on to the library's tree builder, and a false
 * from one of its handlers stops the parse.
 */
#include "platform/assets/json_text.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

#include "platform/assets/internal/json_fields.h"

namespace platform::assets_internal {

void lineAndColumn(std::string_view text, std::size_t offset, int& line, int& column) {
    line = 1;
    column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

} // namespace platform::assets_internal

namespace platform {

using assets_internal::lineAndColumn;

namespace {

using Json = nlohmann::json;
using DomBuilder = nlohmann::detail::json_sax_dom_parser<Json>;

// The parser's reason without its prefix and without what it last read.
std::string reasonOf(const nlohmann::detail::exception& e) {
    std::string what = e.what();
    // "...while parsing value - invalid literal; last read: 'x'" becomes "invalid literal". The
    // tail must go because it quotes the input.
    if (auto p = what.find(" - "); p != std::string::npos)
        what = what.substr(p + 3);
    else if (auto q = what.find(": "); q != std::string::npos)
        what = what.substr(q + 2);
    if (auto read = what.find("; last read:"); read != std::string::npos) what.resize(read);
    return what;
}

// Builds the tree like the library's own parser, but counts the nesting and
// keeps the first error (with its byte offset) instead of throwing it.
class LimitedDomBuilder {
public:
    // The false turns off the library builder's own throwing. The builder writes straight into
    // root, which must outlive it.
    explicit LimitedDomBuilder(Json& root) : dom_(root, false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return dom_.number_float(v, s); }
    bool string(Json::string_t& v) { return dom_.string(v); }
    bool binary(Json::binary_t& v) { return dom_.binary(v); }
    // The depth test comes first, so the tree builder never sees a container past the limit.
    bool start_object(std::size_t n) { return deeper() && dom_.start_object(n); }
    bool key(Json::string_t& v) { return dom_.key(v); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return deeper() && dom_.start_array(n); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        failed_ = true;
        offset_ = position;
        // Error 406 is a number too large for a double; the library's text quotes the number.
        reason_ = e.id == 406 ? std::string("a number is out of range") : reasonOf(e);
        return false;
    }

    bool failed() const { return failed_; }
    bool tooDeep() const { return tooDeep_; }
    std::size_t offset() const { return offset_; }
    const std::string& reason() const { return reason_; }

private:
    bool deeper() {
        // Counts the containers open now, since the end handlers count back down: 512 levels pass,
        // the 513th stops the parse.
        if (++depth_ <= kMaxJsonDepth) return true;
        tooDeep_ = true;
        return false;
    }

    DomBuilder dom_;
    int depth_ = 0;
    bool failed_ = false;
    bool tooDeep_ = false;
    std::size_t offset_ = 0;
    std::string reason_;
};

} // namespace

JsonTextError::JsonTextError(std::string reason_, int line_, int column_)
    : std::runtime_error(reason_), reason(std::move(reason_)), line(line_), column(column_) {}

Json parseJsonText(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) throw JsonTextError("the text is empty");
    Json root;
    LimitedDomBuilder builder(root);
    bool ok = Json::sax_parse(text.begin(), text.end(), &builder);
    if (builder.tooDeep())
        throw JsonTextError("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    if (!ok || builder.failed()) {
        int line = 0, column = 0;
        const std::size_t at = builder.offset();
        // The offset counts the offending byte too, so one back points at it: "[1,]" fails at
        // offset 4, which gives column 4.
        lineAndColumn(text, at > 0 ? at - 1 : 0, line, column);
        throw JsonTextError(builder.failed() ? builder.reason() : "not valid JSON", line, column);
    }
    return root;
}

bool readJsonFile(const std::string& path, std::string& out, std::string& why) {
    out.clear();
    struct stat info {};
    // Checked before opening, because fopen on a directory can succeed and fail only at the first
    // read.
    if (::stat(path.c_str(), &info) != 0) {
        why = "cannot read the file";
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        why = "is a directory, not a file";
        return false;
    }
    // Pipes are read like files; devices and sockets are not files at all.
    if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) {
        why = "is not a regular file";
        return false;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        why = "cannot read the file";
        return false;
    }
    char buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        // Counted while reading, since a pipe has no size to ask for. A file of exactly the limit
        // still passes.
        if (out.size() + n > kMaxJsonFileBytes) {
            out.clear();
            why = "is larger than " + std::to_string(kMaxJsonFileBytes >> 20) + " MiB";
            return false;
        }
        out.append(buffer, n);
    }
    // fread returns 0 at the end and on an error alike; ferror tells them apart, so half a file is
    // never returned as a whole one.
    if (std::ferror(file.get())) {
        out.clear();
        why = "cannot read the file";
        return false;
    }
    return true;
}

} // namespace platform
