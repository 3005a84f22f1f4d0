// DOS services: files with a pending I/O error state, the date, directory
// search, drives and current directories, path splitting and expansion,
// the BIOS equipment word.
//
// Paths are DOS-style. Drive C: is the host's root directory; "\" (and on
// input "/") separates. There are no other drives and no diskette drives.
//
// Names are DOS names. A host name that is a valid 8.3 name (1 to 8
// characters, optionally a dot and 1 to 3 more, none of them a space, a
// byte above 127 or one of " * + , / : ; < = > ? [ \ ] |, not starting with
// a dot) is shown as it is, in the host's case. Any other host name is shown
// under a short alias, as DOS did for long names: upper case, spaces and
// dots dropped, other refused characters turned into "_", at most 6
// characters of the name, "~" and a number, and the first 3 characters
// after the last dot as the extension ("Documents" is DOCUME~1, "my
// animation.ani" MYANIM~1.ANI, ".profile" PROFIL~1). Within a directory
// the long names are numbered in the byte order of their host names, each
// taking the lowest number whose alias no valid name (in any case) and no
// earlier alias holds; numbers of more digits leave fewer name characters.
// The aliases are derived from the directory's listing, not stored: adding
// or removing long names can renumber them.
//
// A path component is looked up as the host name it gives exactly, else as
// a host name differing only in case, else as an alias (in any case).
// Components that name nothing are kept as given: creating a file uses the
// name the program chose.
//
// Permissions follow the owner's bits of the host's mode, whoever runs the
// program (root included, whom the host lets through): a file without the
// owner's write bit is read-only (the attribute kAttrReadOnly): it cannot
// be created over, replaced by a rename or deleted; a file without the
// owner's read bit cannot be opened; a directory without the owner's write
// bit takes no new entries and gives up none. Each refusal is the error 5
// (access denied).
//
// Tests can make any of these services fail on demand, and count what
// they carry out: platform/dos_faults.h.
#pragma once
#include <cstdint>
#include <string>

namespace pc {

// I/O error codes (the run time's numbers).
enum DosError : int {
    kDosOk = 0, kDosFileNotFound = 2, kDosPathNotFound = 3,
    kDosTooManyFiles = 4, kDosAccessDenied = 5, kDosInvalidHandle = 6,
    kDosInvalidDrive = 15, kDosNotSameDevice = 17, kDosNoMoreFiles = 18,
    kDosDiskReadError = 100, kDosDiskWriteError = 101, kDosFileNotOpen = 103,
    kDosFileNotOpenForInput = 104, kDosFileNotOpenForOutput = 105,
};

// The pending I/O error: the first failing operation records its code;
// while one is pending every file operation does nothing. IoResult returns
// the pending code and clears it.
int IoResult();

// Open files. A handle of -1 is "not open".
int16_t DosOpen(const std::string& path);    // existing file, for reading
int16_t DosCreate(const std::string& path);  // create or truncate, for writing
// Reads count bytes. Without `got`, reading fewer than count bytes is the
// error 100 (disk read error); with it, a short read is no error and got
// tells how many bytes came.
void DosRead(int16_t handle, void* buffer, uint32_t count);
void DosRead(int16_t handle, void* buffer, uint32_t count, uint32_t& got);
// Writes count bytes; writing fewer (device full) is the error 101.
void DosWrite(int16_t handle, const void* buffer, uint32_t count);
void DosClose(int16_t handle);
// Deletes a file / renames one, replacing an existing target in one step.
void DosDelete(const std::string& path);
void DosRename(const std::string& from, const std::string& to);
bool DosFileExists(const std::string& path);
// Number of handles open at the moment (leak checks).
int DosOpenFileCount();

// System date.
void DosGetDate(uint16_t& year, uint8_t& month, uint8_t& day, uint8_t& dayOfWeek);

// Directory search. Attribute bits:
enum DosAttribute : uint8_t {
    kAttrReadOnly = 0x01, kAttrHidden = 0x02, kAttrSystem = 0x04,
    kAttrVolume = 0x08, kAttrDirectory = 0x10, kAttrArchive = 0x20,
    kAttrAnyFile = 0x3F,
};
struct SearchRec {
    uint8_t attr = 0;
    uint32_t time = 0;
    uint32_t size = 0;
    std::string name;  // the DOS name (an alias for a long host name)
    // State of the search (internal).
    std::string dir;
    std::string pattern;
    uint8_t mask = 0;
    uint32_t next = 0;
};
// DOS matching against the DOS names: case-insensitive; "*" and "?" work
// within the name and within the extension; a pattern without a dot
// matches only names without an extension ("." and ".." count as such);
// plain files always match the mask, directories only with kAttrDirectory,
// hidden files (dot-files on the host) only with kAttrHidden. Returns 0 or
// a DosError (2, 3, 18).
int DosFindFirst(const std::string& pattern, uint8_t mask, SearchRec& rec);
int DosFindNext(SearchRec& rec);
// The attributes of one directory entry, file or directory, as a search
// reports them. Returns 0 or a DosError (2, 3); the pending I/O error is
// not touched.
int DosGetFileAttr(const std::string& path, uint8_t& attr);

// Drives: 0 = current, 1 = A:, 2 = B:, 3 = C: ...
uint8_t DosCurrentDrive();  // 3 = C:
// Full current directory of a drive, "C:\DIR\SUB" (no trailing backslash
// except at the root, "C:\"), in DOS names. Drive C: starts in the host's
// working directory. Empty for a drive that does not exist.
std::string DosGetCurrentDir(uint8_t drive);
// Makes the directory current (and its drive, when it names one). "X:"
// alone makes drive X current. Returns 0 or a DosError (3, 15).
int DosChangeDir(const std::string& path);
// Directory part up to and including the last "\" or drive colon, name,
// extension from the last dot (dot included).
void DosSplitPath(const std::string& path, std::string& dir, std::string& name, std::string& ext);
// Full path: drive, current directory of that drive (in DOS names) for
// relative paths, "." and ".." resolved, "/" turned into "\". A trailing
// "\" is kept. The text is not looked up otherwise.
std::string DosExpandPath(const std::string& path);
// The real host path a DOS path stands for (after the matches of case and
// aliases).
std::string DosToHostPath(const std::string& path);

// BIOS equipment word (interrupt 11h): bit 0 diskette drives present,
// bits 6-7 their number - 1. This machine has none.
uint16_t BiosEquipmentWord();

}  // namespace pc
