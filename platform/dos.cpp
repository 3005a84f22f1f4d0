// DOS services on the host file system.
//
// The one drive, C:, is the host's root. DOS paths are expanded to absolute
// paths against the emulated current directory (the host process's own
// working directory is never changed) and then translated component by
// component: a component that exists with exactly the given name is taken
// as is, otherwise the first entry of the host directory (in byte order)
// that differs from it only in case, otherwise the entry whose short alias
// it names (ignoring case). Components that do not exist at all are kept as
// given, so that new files get the name the program chose.
//
// Programs see every host name as a DOS name: a valid 8.3 name as it is, any
// other under an alias such as "DOCUME~1" that is computed from the
// directory's listing whenever it is needed. Nothing is stored, so the
// numbers stay the same as long as the directory's long names do.
#include "platform/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/dos_faults.h"
#include "platform/internal.h"

namespace pc {
namespace {

// ---------------------------------------------------------------------------
// State

// Handles are numbered from 5 as under DOS (0 to 4 are the standard
// devices), so a program's handle never looks like "not open" by accident.
constexpr int kFirstHandle = 5;
constexpr int kMaxOpenFiles = 32;

// Regular files go through a buffer of their own, so that the many small
// transfers of the file formats (tags, single words) cost no host call
// each. Devices stay unbuffered.
constexpr uint32_t kFileBufferSize = 64 * 1024;

struct OpenFile {
    int fd = -1;
    bool canRead = false;
    bool canWrite = false;
    bool buffered = false;
    std::vector<uint8_t> buffer;
    uint32_t pos = 0;  // reading: next unread byte of the buffer
    uint32_t len = 0;  // reading: bytes in the buffer; writing: bytes pending
    uint32_t position = 0;  // bytes read or written through the handle so far
};

std::string Backslashes(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// The host directory that is the root of drive C:, without a trailing
// "/"; empty for the host's own root. Every host path is made below it.
std::string g_root;

// The host's working directory as a directory of drive C: without the
// drive, in DOS names (defined with the paths below).
std::string DosWorkingDir();

OpenFile g_files[kMaxOpenFiles];
int g_pendingError = kDosOk;
// Counts the changes of the drive's contents (a file written and closed,
// deleted or renamed), so that a host that keeps the drive elsewhere (the
// browser's storage) knows when to write it back.
uint64_t g_driveChanges = 0;
// Current directory of drive C: without the drive, in DOS names, always
// starting with "\" and without a trailing "\" except at the root.
std::string g_currentDir = DosWorkingDir();
uint16_t g_fixedYear = 0;
uint8_t g_fixedMonth = 0;
uint8_t g_fixedDay = 0;

// One directory search kept between FindFirst and FindNext: the entries
// that matched, in the order they are reported.
struct FoundEntry {
    std::string name;
    uint8_t attr;
    uint32_t time;
    uint32_t size;
};
struct SearchCache {
    bool valid = false;
    std::string dir;
    std::string pattern;
    uint8_t mask = 0;
    std::vector<FoundEntry> entries;
};
SearchCache g_search;

// ---------------------------------------------------------------------------
// Paths

char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

bool HasDrive(const std::string& path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// An absolute DOS path: drive letter, components (no ".", ".." or empty
// ones), and whether it was written with a trailing "\".
struct DosPath {
    char drive = 'C';
    std::vector<std::string> parts;
    bool trailing = false;
};

void AppendComponents(const std::string& text, std::vector<std::string>& parts) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\\', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
}

DosPath Expand(const std::string& input) {
    std::string path = Backslashes(input);
    DosPath result;
    std::string rest = path;
    if (HasDrive(path)) {
        result.drive = Upper(path[0]);
        rest = path.substr(2);
    }
    if (rest.empty() || rest[0] != '\\') {
        // Relative to the drive's current directory; drives other than C:
        // have none and count from their root.
        if (result.drive == 'C') AppendComponents(g_currentDir, result.parts);
    }
    AppendComponents(rest, result.parts);
    result.trailing = rest.empty() || rest.back() == '\\';
    return result;
}

std::string Format(const DosPath& p) {
    std::string out(1, p.drive);
    out += ":\\";
    for (size_t i = 0; i < p.parts.size(); ++i) {
        if (i) out += '\\';
        out += p.parts[i];
    }
    if (p.trailing && !p.parts.empty()) out += '\\';
    return out;
}

std::vector<std::string> ListDirectory(const std::string& hostDir) {
    std::vector<std::string> names;
    DIR* d = opendir(hostDir.empty() ? "/" : hostDir.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        names.emplace_back(e->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// ---------------------------------------------------------------------------
// Short names

// A character DOS accepts in a name or an extension. Bytes above 127 are
// refused too: a host name's UTF-8 bytes would show as strange characters
// in the screen font and could not be typed.
bool NameChar(unsigned char c) {
    return c > ' ' && c < 127 && std::strchr("\"*+,./:;<=>?[\\]|", c) == nullptr;
}

// 1 to 8 name characters, optionally a dot and 1 to 3 extension characters.
bool IsShortName(const std::string& s) {
    const size_t dot = s.find('.');
    const size_t baseLength = dot == std::string::npos ? s.size() : dot;
    if (baseLength < 1 || baseLength > 8) return false;
    if (dot != std::string::npos && (s.size() - dot - 1 < 1 || s.size() - dot - 1 > 3)) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (i != dot && !NameChar(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// A piece of a long name as it appears in an alias: upper case, spaces and
// dots dropped, any other refused character as "_" (one for each UTF-8
// sequence, not for each of its bytes).
std::string ShortPiece(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c == ' ' || c == '.') continue;
        if (c >= 0x80) {
            if ((c & 0xC0) != 0x80) out += '_';
            continue;
        }
        out += NameChar(c) ? Upper(char(c)) : '_';
    }
    return out;
}

// What every alias of a long name starts and ends with: at most 6
// characters of the name and the first 3 of the extension (the part after
// the last dot). Leading dots of a host's hidden file are dropped, so
// ".profile" becomes "PROFIL~1".
struct AliasStem {
    std::string base;
    std::string ext;  // with its dot, or empty
};

AliasStem StemOf(const std::string& hostName) {
    const size_t first = hostName.find_first_not_of('.');
    const std::string rest = first == std::string::npos ? std::string() : hostName.substr(first);
    const size_t dot = rest.rfind('.');
    AliasStem stem;
    stem.base = ShortPiece(rest.substr(0, dot)).substr(0, 6);
    if (stem.base.empty()) stem.base = "_";
    if (dot != std::string::npos) {
        const std::string ext = ShortPiece(rest.substr(dot + 1)).substr(0, 3);
        if (!ext.empty()) {
            stem.ext = ".";
            stem.ext += ext;
        }
    }
    return stem;
}

// "~N" after as much of the base as leaves the name at 8 characters.
std::string AliasText(const AliasStem& stem, unsigned number) {
    std::string tail(1, '~');
    tail += std::to_string(number);
    const size_t keep = tail.size() < 8 ? 8 - tail.size() : 0;
    std::string name = stem.base.substr(0, keep);
    name.append(tail);
    name.append(stem.ext);
    return name;
}

// The DOS names of a directory's entries, given its host names in byte
// order. Valid 8.3 names stay as they are; the others get "~1", "~2" ...
// in that order, each the lowest number whose alias is not yet taken (by
// a valid name, whatever its case, or by an earlier alias).
std::vector<std::string> ShortNames(const std::vector<std::string>& hostNames) {
    std::vector<std::string> result(hostNames.size());
    std::unordered_set<std::string> taken;
    for (size_t i = 0; i < hostNames.size(); ++i) {
        if (!IsShortName(hostNames[i])) continue;
        result[i] = hostNames[i];
        std::string upper = hostNames[i];
        for (char& c : upper) c = Upper(c);
        taken.insert(upper);
    }
    // Names with the same stem try the same aliases in the same order, so
    // each stem goes on from the last number it reached.
    std::unordered_map<std::string, unsigned> lastNumber;
    for (size_t i = 0; i < hostNames.size(); ++i) {
        if (!result[i].empty()) continue;
        const AliasStem stem = StemOf(hostNames[i]);
        unsigned& number = lastNumber[stem.base + stem.ext];
        std::string alias;
        do {
            alias = AliasText(stem, ++number);
        } while (!taken.insert(alias).second);
        result[i] = alias;
    }
    return result;
}

// The DOS name of an entry of a host directory; a name the directory does
// not hold stays as it is.
std::string DosNameIn(const std::string& hostDir, const std::string& name) {
    if (IsShortName(name)) return name;
    const std::vector<std::string> names = ListDirectory(hostDir);
    const auto it = std::lower_bound(names.begin(), names.end(), name);
    if (it == names.end() || *it != name) return name;
    return ShortNames(names)[size_t(it - names.begin())];
}

bool HostExists(const std::string& hostPath) {
    struct stat st;
    return lstat(hostPath.c_str(), &st) == 0;
}

bool HostIsDirectory(const std::string& hostPath) {
    struct stat st;
    return stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The host path of an absolute DOS path on C:. `dosNames` receives the
// components' DOS names (a missing one as given).
std::string Resolve(const DosPath& p, std::vector<std::string>* dosNames = nullptr) {
    std::string host = g_root;
    for (const std::string& part : p.parts) {
        std::string chosen = part;
        std::string dosName;
        if (!HostExists(host + "/" + part)) {
            const std::vector<std::string> names = ListDirectory(host);
            const auto sameCase = std::find_if(names.begin(), names.end(), [&](const std::string& candidate) {
                return SameIgnoringCase(candidate, part);
            });
            if (sameCase != names.end()) {
                chosen = *sameCase;
            } else {
                const std::vector<std::string> shorts = ShortNames(names);
                for (size_t i = 0; i < names.size(); ++i) {
                    if (SameIgnoringCase(shorts[i], part)) {
                        chosen = names[i];
                        dosName = shorts[i];
                        break;
                    }
                }
            }
        }
        if (dosNames) dosNames->push_back(dosName.empty() ? DosNameIn(host, chosen) : dosName);
        host += "/" + chosen;
    }
    if (host.empty()) return "/";
    if (p.trailing) host += '/';
    return host;
}

std::string JoinDosDir(const std::vector<std::string>& names) {
    std::string dir;
    for (const std::string& name : names) dir += "\\" + name;
    return dir.empty() ? "\\" : dir;
}

std::string DosWorkingDir() {
    // A drive of its own starts at its root: the host's working directory
    // may well lie outside it.
    if (!g_root.empty()) return "\\";
    std::vector<char> buf(PATH_MAX + 1);
    if (!getcwd(buf.data(), buf.size())) return "\\";
    // Split at "/" only: a host name may hold a backslash (its alias will
    // not).
    DosPath cwd;
    const std::string path = buf.data();
    for (size_t start = 0; start < path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) cwd.parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::string> names;
    Resolve(cwd, &names);
    return JoinDosDir(names);
}

std::string ParentOf(const std::string& hostPath) {
    std::string path = hostPath;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return path.substr(0, slash);
}

// Permissions are the owner's bits of the mode, checked here rather than
// left to the host, which lets root through whatever they say: a program
// behaves the same whoever runs it.
bool OwnerMay(const struct stat& st, mode_t bit) { return (st.st_mode & bit) != 0; }

// Whether a new entry may be made in (or one taken from) the directory
// that holds hostPath. A directory that cannot be looked at is left to the
// host's own answer.
bool ParentTakesEntries(const std::string& hostPath) {
    struct stat st;
    return stat(ParentOf(hostPath).c_str(), &st) != 0 || OwnerMay(st, S_IWUSR);
}

// The DOS code for a failed host call on a path.
int ErrorFor(int err, const std::string& hostPath) {
    switch (err) {
    case ENOENT:
        return HostIsDirectory(ParentOf(hostPath)) ? kDosFileNotFound : kDosPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
        return kDosTooManyFiles;
    case EXDEV:
        return kDosNotSameDevice;
    default:
        return kDosAccessDenied;
    }
}

// The host path of a DOS path used by a file operation, or an empty text
// (path not found) when it names another drive.
std::string FileHostPath(const std::string& path) {
    DosPath p = Expand(path);
    if (p.drive != 'C') return std::string();
    return Resolve(p);
}

// ---------------------------------------------------------------------------
// Pending error

void Fail(int code) {
    if (g_pendingError == kDosOk) g_pendingError = code;
}

// The open file of a handle, or nil after recording why there is none.
OpenFile* FileOf(int16_t handle) {
    int index = handle - kFirstHandle;
    if (handle == -1 || (index >= 0 && index < kMaxOpenFiles && g_files[index].fd < 0)) {
        Fail(kDosFileNotOpen);
        return nullptr;
    }
    if (index < 0 || index >= kMaxOpenFiles) {
        Fail(kDosInvalidHandle);
        return nullptr;
    }
    return &g_files[index];
}

// Host transfers, retried after interruptions. ReadHost returns the bytes
// read (short only at the end of the file) or -1; WriteHost false when not
// everything was written.
int64_t ReadHost(int fd, uint8_t* out, uint32_t count) {
    uint32_t got = 0;
    while (got < count) {
        ssize_t n = read(fd, out + got, count - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += uint32_t(n);
    }
    return got;
}

bool WriteHost(int fd, const uint8_t* in, uint32_t count) {
    uint32_t done = 0;
    while (done < count) {
        ssize_t n = write(fd, in + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        // Device full (ENOSPC) or any other failure of the host write.
        if (n <= 0) return false;
        done += uint32_t(n);
    }
    return true;
}

// Writes what is pending in the buffer; a failure is the error 101.
void FlushFile(OpenFile& f) {
    if (f.canWrite && f.len > 0) {
        const bool ok = WriteHost(f.fd, f.buffer.data(), f.len);
        f.len = 0;
        if (!ok) Fail(kDosDiskWriteError);
    }
}

// The transfer of a read: what the buffer holds, then the host.
void ReadBytes(OpenFile* f, uint8_t* out, uint32_t count, uint32_t& got) {
    // What the buffer still holds first.
    const uint32_t held = std::min(f->len - f->pos, count);
    if (held > 0) {
        std::memcpy(out, f->buffer.data() + f->pos, held);
        f->pos += held;
        got = held;
    }
    if (got == count) return;
    if (!f->buffered || count - got >= kFileBufferSize) {
        // Large blocks go straight into the caller's memory.
        int64_t n = ReadHost(f->fd, out + got, count - got);
        if (n < 0) {
            Fail(kDosDiskReadError);
            return;
        }
        got += uint32_t(n);
        return;
    }
    int64_t n = ReadHost(f->fd, f->buffer.data(), kFileBufferSize);
    if (n < 0) {
        Fail(kDosDiskReadError);
        return;
    }
    f->pos = 0;
    f->len = uint32_t(n);
    const uint32_t more = std::min(f->len, count - got);
    std::memcpy(out + got, f->buffer.data(), more);
    f->pos = more;
    got += more;
}

// The transfer of a write: into the buffer while it has room, else to the
// host.
void WriteBytes(OpenFile* f, const uint8_t* in, uint32_t count) {
    if (f->buffered && count <= kFileBufferSize - f->len) {
        std::memcpy(f->buffer.data() + f->len, in, count);
        f->len += count;
        return;
    }
    FlushFile(*f);
    if (g_pendingError != kDosOk) return;
    if (f->buffered && count < kFileBufferSize) {
        std::memcpy(f->buffer.data(), in, count);
        f->len = count;
        return;
    }
    if (!WriteHost(f->fd, in, count)) Fail(kDosDiskWriteError);
}

// Whether the permission bits let the file be opened: for reading, an
// existing file the owner may read; for creating, an existing file the
// owner may write, or a new one in a directory that takes entries. A
// directory is refused later, whatever its bits.
bool MayOpen(const std::string& host, bool create) {
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return !create || ParentTakesEntries(host);
    if (S_ISDIR(st.st_mode)) return true;
    return OwnerMay(st, create ? S_IWUSR : S_IRUSR);
}

int16_t OpenHost(const std::string& path, bool create) {
    if (g_pendingError != kDosOk) return -1;
    if (const int fault = detail::DosOpBegins(create ? DosOp::Create : DosOp::Open, kDosAccessDenied, path)) {
        Fail(fault);
        return -1;
    }
    int slot = 0;
    while (slot < kMaxOpenFiles && g_files[slot].fd >= 0) ++slot;
    if (slot == kMaxOpenFiles) {
        Fail(kDosTooManyFiles);
        return -1;
    }
    std::string host = FileHostPath(path);
    if (host.empty()) {
        Fail(kDosPathNotFound);
        return -1;
    }
    if (!MayOpen(host, create)) {
        Fail(kDosAccessDenied);
        return -1;
    }
    int fd = create ? open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)
                    : open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Fail(ErrorFor(errno, host));
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        // A directory opens on the host but is no file for DOS.
        close(fd);
        Fail(kDosAccessDenied);
        return -1;
    }
    g_files[slot] = OpenFile();
    g_files[slot].fd = fd;
    g_files[slot].canRead = !create;
    g_files[slot].canWrite = create;
    g_files[slot].buffered = S_ISREG(st.st_mode);
    if (g_files[slot].buffered) g_files[slot].buffer.resize(kFileBufferSize);
    return int16_t(kFirstHandle + slot);
}

// ---------------------------------------------------------------------------
// Directory search

// DOS splits a name into the name proper and the extension; "." and ".."
// have no extension. Host names may hold several dots: the extension is
// what follows the last one.
void SplitNameExt(const std::string& s, std::string& name, std::string& ext, bool& dot) {
    size_t pos = s.rfind('.');
    if (s == "." || s == ".." || pos == std::string::npos) {
        name = s;
        ext.clear();
        dot = false;
        return;
    }
    name = s.substr(0, pos);
    ext = s.substr(pos + 1);
    dot = true;
}

// One field (name or extension): "*" matches any run of characters, "?"
// any one character, and "?" at the end of the pattern also matches
// nothing (a short name is padded with blanks in DOS, which "?" accepts).
bool FieldMatches(const char* p, const char* s) {
    while (*p) {
        if (*p == '*') {
            ++p;
            if (!*p) return true;
            for (const char* t = s;; ++t) {
                if (FieldMatches(p, t)) return true;
                if (!*t) return false;
            }
        }
        if (!*s) {
            for (; *p; ++p)
                if (*p != '?' && *p != '*') return false;
            return true;
        }
        if (*p != '?' && Upper(*p) != Upper(*s)) return false;
        ++p;
        ++s;
    }
    return *s == 0;
}

bool NameMatches(const std::string& pattern, const std::string& candidate) {
    std::string pn, pe, cn, ce;
    bool pd = false, cd = false;
    SplitNameExt(pattern, pn, pe, pd);
    SplitNameExt(candidate, cn, ce, cd);
    // Without a dot the pattern's extension is empty and so matches only
    // names without one.
    return FieldMatches(pn.c_str(), cn.c_str()) && FieldMatches(pe.c_str(), ce.c_str());
}

uint32_t PackTime(time_t t) {
    struct tm tm;
    if (!localtime_r(&t, &tm) || tm.tm_year < 80) return (1u << 21) | (1u << 16);
    if (tm.tm_year > 80 + 127) tm.tm_year = 80 + 127;
    return (uint32_t(tm.tm_year - 80) << 25) | (uint32_t(tm.tm_mon + 1) << 21) |
           (uint32_t(tm.tm_mday) << 16) | (uint32_t(tm.tm_hour) << 11) |
           (uint32_t(tm.tm_min) << 5) | uint32_t(tm.tm_sec / 2);
}

// The DOS attributes of a host entry with the given host name.
uint8_t AttributesOf(const std::string& hostName, const struct stat& st) {
    uint8_t attr;
    if (S_ISDIR(st.st_mode)) {
        attr = kAttrDirectory;
    } else if (S_ISREG(st.st_mode)) {
        attr = kAttrArchive;
    } else {
        attr = kAttrSystem;  // devices, pipes, sockets
    }
    if (!hostName.empty() && hostName[0] == '.') attr |= kAttrHidden;
    // The owner may not write: the entry's own read-only attribute.
    if (!OwnerMay(st, S_IWUSR)) attr |= kAttrReadOnly;
    return attr;
}

void CollectEntries(SearchCache& search) {
    search.entries.clear();
    const std::string base = search.dir == "/" ? std::string() : search.dir;
    const bool driveRoot = search.dir == (g_root.empty() ? std::string("/") : g_root);
    auto accepts = [&](uint8_t attr) {
        const uint8_t special = attr & (kAttrHidden | kAttrSystem | kAttrDirectory);
        return (special & ~search.mask) == 0;
    };
    if (!driveRoot) {
        // The root has no "." and ".." under DOS.
        struct stat st;
        uint32_t time = stat(search.dir.c_str(), &st) == 0 ? PackTime(st.st_mtime) : 0;
        for (const char* dots : {".", ".."}) {
            if (accepts(kAttrDirectory) && NameMatches(search.pattern, dots))
                search.entries.push_back({dots, kAttrDirectory, time, 0});
        }
    }
    // Entries are reported and matched by their DOS names, in the byte
    // order of their host names.
    const std::vector<std::string> names = ListDirectory(search.dir);
    const std::vector<std::string> shorts = ShortNames(names);
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        if (!NameMatches(search.pattern, shorts[i])) continue;
        const std::string host = base + "/" + name;
        struct stat st;
        if (stat(host.c_str(), &st) != 0) continue;  // e.g. a dangling link
        const uint8_t attr = AttributesOf(name, st);
        if (!accepts(attr)) continue;
        const uint32_t size =
            !S_ISREG(st.st_mode) ? 0 : st.st_size > off_t(UINT32_MAX) ? UINT32_MAX : uint32_t(st.st_size);
        search.entries.push_back({shorts[i], attr, PackTime(st.st_mtime), size});
    }
    search.valid = true;
}

int NextEntry(SearchRec& rec) {
    if (!g_search.valid || g_search.dir != rec.dir || g_search.pattern != rec.pattern ||
        g_search.mask != rec.mask) {
        // Another search ran in between: read the directory again.
        if (!HostIsDirectory(rec.dir)) return kDosNoMoreFiles;
        g_search.dir = rec.dir;
        g_search.pattern = rec.pattern;
        g_search.mask = rec.mask;
        CollectEntries(g_search);
    }
    if (rec.next >= g_search.entries.size()) return kDosNoMoreFiles;
    const FoundEntry& e = g_search.entries[rec.next++];
    rec.name = e.name;
    rec.attr = e.attr;
    rec.time = e.time;
    rec.size = e.size;
    return kDosOk;
}

// ---------------------------------------------------------------------------
// Dates

uint8_t DayOfWeek(int year, int month, int day) {
    // Sakamoto's method; 0 = Sunday.
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) year -= 1;
    return uint8_t((year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7);
}

}  // namespace

// ---------------------------------------------------------------------------
// Files

int IoResult() {
    int code = g_pendingError;
    g_pendingError = kDosOk;
    return code;
}

int16_t DosOpen(const std::string& path) { return OpenHost(path, false); }

int16_t DosCreate(const std::string& path) { return OpenHost(path, true); }

void DosRead(int16_t handle, void* buffer, uint32_t count, uint32_t& got) {
    got = 0;
    if (g_pendingError != kDosOk) return;
    OpenFile* f = FileOf(handle);
    if (!f) return;
    if (!f->canRead) {
        Fail(kDosFileNotOpenForInput);
        return;
    }
    if (const int fault = detail::DosOpBegins(DosOp::Read, kDosDiskReadError, std::string(), f->position, count)) {
        Fail(fault);
        return;
    }
    ReadBytes(f, static_cast<uint8_t*>(buffer), count, got);
    f->position += got;
}

void DosRead(int16_t handle, void* buffer, uint32_t count) {
    if (g_pendingError != kDosOk) return;
    uint32_t got = 0;
    DosRead(handle, buffer, count, got);
    if (got < count) Fail(kDosDiskReadError);
}

void DosWrite(int16_t handle, const void* buffer, uint32_t count) {
    if (g_pendingError != kDosOk) return;
    OpenFile* f = FileOf(handle);
    if (!f) return;
    if (!f->canWrite) {
        Fail(kDosFileNotOpenForOutput);
        return;
    }
    if (const int fault = detail::DosOpBegins(DosOp::Write, kDosDiskWriteError, std::string(), f->position, count)) {
        Fail(fault);
        return;
    }
    // A full device takes what fits, as DOS writes up to the last free
    // cluster, and reports the rest as not written.
    const uint32_t room = detail::DosWriteRoom(count);
    if (room > 0) WriteBytes(f, static_cast<const uint8_t*>(buffer), room);
    f->position += room;
    if (room < count) Fail(kDosDiskWriteError);
}

void DosClose(int16_t handle) {
    // The host handle is released even while an error is pending, so that
    // a program closing its file after a failed read does not leak it; the
    // pending code is left as it is.
    int index = handle - kFirstHandle;
    if (index >= 0 && index < kMaxOpenFiles && g_files[index].fd >= 0) {
        if (const int fault = detail::DosOpBegins(DosOp::Close, kDosDiskWriteError)) {
            // A close that fails loses what was still buffered.
            close(g_files[index].fd);
            g_files[index] = OpenFile();
            Fail(fault);
            return;
        }
        // Bytes accepted before an error still reach the file, as they
        // would have without the buffer.
        FlushFile(g_files[index]);
        int rc = close(g_files[index].fd);
        if (g_files[index].canWrite) ++g_driveChanges;
        g_files[index] = OpenFile();
        if (rc != 0 && errno != EINTR) Fail(kDosDiskWriteError);
        return;
    }
    if (g_pendingError != kDosOk) return;
    FileOf(handle);  // records why the handle is not open
}

void DosDelete(const std::string& path) {
    if (g_pendingError != kDosOk) return;
    if (const int fault = detail::DosOpBegins(DosOp::Delete, kDosAccessDenied, path)) {
        Fail(fault);
        return;
    }
    std::string host = FileHostPath(path);
    if (host.empty()) {
        Fail(kDosPathNotFound);
        return;
    }
    struct stat st;
    if (stat(host.c_str(), &st) == 0 &&
        (S_ISDIR(st.st_mode) || !OwnerMay(st, S_IWUSR) || !ParentTakesEntries(host))) {
        Fail(kDosAccessDenied);
        return;
    }
    if (unlink(host.c_str()) != 0) Fail(ErrorFor(errno, host));
    ++g_driveChanges;
}

void DosRename(const std::string& from, const std::string& to) {
    if (g_pendingError != kDosOk) return;
    if (const int fault = detail::DosOpBegins(DosOp::Rename, kDosAccessDenied, from)) {
        Fail(fault);
        return;
    }
    std::string hostFrom = FileHostPath(from);
    std::string hostTo = FileHostPath(to);
    if (hostFrom.empty() || hostTo.empty()) {
        Fail(kDosPathNotFound);
        return;
    }
    if (!HostExists(hostFrom)) {
        Fail(ErrorFor(ENOENT, hostFrom));
        return;
    }
    // A read-only target stays; so do the entries of directories that
    // take no changes.
    struct stat target;
    const bool targetReadOnly = stat(hostTo.c_str(), &target) == 0 && !OwnerMay(target, S_IWUSR);
    if (targetReadOnly || !ParentTakesEntries(hostFrom) || !ParentTakesEntries(hostTo)) {
        Fail(kDosAccessDenied);
        return;
    }
    // The host's rename replaces an existing target in one step.
    if (rename(hostFrom.c_str(), hostTo.c_str()) != 0) {
        int err = errno;
        Fail(err == ENOENT ? kDosPathNotFound : ErrorFor(err, hostTo));
    }
    ++g_driveChanges;
}

int DosOpenFileCount() {
    int open = 0;
    for (const OpenFile& f : g_files) open += f.fd >= 0 ? 1 : 0;
    return open;
}

bool DosFileExists(const std::string& path) {
    std::string host = FileHostPath(path);
    if (host.empty()) return false;
    struct stat st;
    return stat(host.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// ---------------------------------------------------------------------------
// Date

void DosGetDate(uint16_t& year, uint8_t& month, uint8_t& day, uint8_t& dayOfWeek) {
    if (g_fixedYear != 0) {
        year = g_fixedYear;
        month = g_fixedMonth;
        day = g_fixedDay;
    } else {
        time_t now = time(nullptr);
        struct tm tm;
        localtime_r(&now, &tm);
        year = uint16_t(tm.tm_year + 1900);
        month = uint8_t(tm.tm_mon + 1);
        day = uint8_t(tm.tm_mday);
    }
    dayOfWeek = DayOfWeek(year, month, day);
}

// ---------------------------------------------------------------------------
// Directory search

int DosFindFirst(const std::string& pattern, uint8_t mask, SearchRec& rec) {
    rec = SearchRec();
    if (const int fault = detail::DosOpBegins(DosOp::Search, kDosPathNotFound, pattern)) return fault;
    std::string path = Backslashes(pattern);
    size_t cut = path.find_last_of("\\:");
    std::string dirPart = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    std::string namePart = cut == std::string::npos ? path : path.substr(cut + 1);
    DosPath dir = Expand(dirPart);
    if (dir.drive != 'C') return kDosPathNotFound;
    dir.trailing = false;
    std::string host = Resolve(dir);
    if (!HostIsDirectory(host)) return kDosPathNotFound;
    if (namePart.empty()) return kDosFileNotFound;
    rec.dir = host;
    rec.pattern = namePart;
    rec.mask = mask;
    rec.next = 0;
    g_search.dir = host;
    g_search.pattern = namePart;
    g_search.mask = mask;
    CollectEntries(g_search);
    return NextEntry(rec);
}

int DosFindNext(SearchRec& rec) {
    if (rec.dir.empty()) return kDosNoMoreFiles;
    if (const int fault = detail::DosOpBegins(DosOp::Search, kDosNoMoreFiles)) return fault;
    return NextEntry(rec);
}

int DosGetFileAttr(const std::string& path, uint8_t& attr) {
    attr = 0;
    if (const int fault = detail::DosOpBegins(DosOp::Attr, kDosAccessDenied, path)) return fault;
    DosPath p = Expand(path);
    if (p.drive != 'C') return kDosPathNotFound;
    const std::string host = Resolve(p);
    struct stat st;
    if (stat(host.c_str(), &st) != 0) {
        const int code = ErrorFor(errno, host);
        return code == kDosPathNotFound ? kDosPathNotFound : kDosFileNotFound;
    }
    // Hidden or not by the host's own name (an alias hides its dot).
    std::string name = host;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    name = name.substr(name.rfind('/') + 1);
    attr = AttributesOf(name, st);
    return kDosOk;
}

// ---------------------------------------------------------------------------
// Drives and directories

uint8_t DosCurrentDrive() { return 3; }

std::string DosGetCurrentDir(uint8_t drive) {
    if (drive != 0 && drive != 3) return std::string();
    return "C:" + g_currentDir;
}

int DosChangeDir(const std::string& path) {
    std::string p = Backslashes(path);
    if (p.size() == 2 && HasDrive(p)) return Upper(p[0]) == 'C' ? kDosOk : kDosInvalidDrive;
    if (p.empty()) return kDosPathNotFound;
    DosPath target = Expand(p);
    if (target.drive != 'C') return kDosInvalidDrive;
    target.trailing = false;
    std::vector<std::string> names;
    std::string host = Resolve(target, &names);
    if (!HostIsDirectory(host)) return kDosPathNotFound;
    g_currentDir = JoinDosDir(names);
    return kDosOk;
}

void DosSplitPath(const std::string& path, std::string& dir, std::string& name, std::string& ext) {
    size_t cut = path.find_last_of("\\/:");
    dir = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    std::string rest = cut == std::string::npos ? path : path.substr(cut + 1);
    size_t dot = rest.rfind('.');
    if (rest == "." || rest == ".." || dot == std::string::npos) {
        name = rest;
        ext.clear();
    } else {
        name = rest.substr(0, dot);
        ext = rest.substr(dot);
    }
}

std::string DosExpandPath(const std::string& path) { return Format(Expand(path)); }

std::string DosToHostPath(const std::string& path) { return FileHostPath(path); }

uint16_t BiosEquipmentWord() { return 0; }

// ---------------------------------------------------------------------------
// Machine reset

namespace detail {

void DosReset() {
    for (OpenFile& f : g_files) {
        if (f.fd >= 0) {
            FlushFile(f);
            close(f.fd);
        }
        f = OpenFile();
    }
    g_pendingError = kDosOk;
    g_search = SearchCache();
    g_currentDir = DosWorkingDir();
    DosFaultsReset();
}

uint64_t DosDriveChanges() { return g_driveChanges; }

void DosSetRoot(const std::string& hostDir) {
    g_root = hostDir;
    while (!g_root.empty() && g_root.back() == '/') g_root.pop_back();
}

void DosSetFixedDate(uint16_t year, uint8_t month, uint8_t day) {
    g_fixedYear = year;
    g_fixedMonth = month;
    g_fixedDay = day;
}

}  // namespace detail
}  // namespace pc
