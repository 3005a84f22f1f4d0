// The animation file format (".ANI"): reading a file into a loaded
// animation, making a loaded animation the document, and writing the
// document to a file. No screen, no questions, no state of its own: every
// call opens and closes what it uses, reports what went wrong as an error
// kind, and leaves nothing open or allocated on any failure. Paths are DOS
// paths of the emulated machine (platform/dos.h). The programs ask their
// questions and show the messages over this in document_ui/anim_file.h;
// tools and fuzz targets use it alone.
//
// Reading a file whole:
//     AnimFileRead read = ReadAnimFile("C:\\ANIMS\\WALK.ANI");
//     if (read.error != AnimFileError::None) puts(AnimFileMessage(read.error));
//     else AdoptAnimation(read.anim);      // or FreeLoadedAnimation(read.anim)
// Writing the document:
//     if (WriteAnimFile("C:\\ANIMS\\WALK.ANI") != AnimFileError::None) ...
//
// File layout (little-endian, no padding): "KINO-SEQ", the 804-byte
// header, "FACE" and the face table, per frame "FRAME" and its Steps, per
// frame "INSTANCE" and its instances, per frame "COORDS" and its points,
// "END". Nothing after "END" is read.
#pragma once
#include <cstdint>
#include <string>

#include "document/records.h"

// What went wrong: one kind per message of the loader, and the save's.
enum class AnimFileError : uint8_t {
    None,
    NotFound,         // the file cannot be opened for reading
    NotAnimation,     // fewer than 8 bytes, or not the magic
    HeaderUnreadable, // the header comes up short
    BadVersion,       // Version is not 1
    AmountOverflow,   // a count above its limit (or below its least usable value)
    OutOfMemory,      // the free memory is below the load estimate
    NoFaceChunk,      // tag "FACE" missing, or a face table nothing can walk
    NoFrameChunk,     // a tag "FRAME" missing
    NoInstanceChunk,  // a tag "INSTANCE" missing
    NoCoordChunk,     // a tag "COORDS" missing
    NoEnd,            // tag "END" missing
    IoError,          // an I/O error still pending when the file is closed
    SaveFailed,       // writing: the target cannot be written, or a write failed
};

// The text the programs show for the kind ("" for None); "\n" breaks lines.
const char* AnimFileMessage(AnimFileError error);

// An animation read from a file, not the document. The face table and the
// frame list (linked through Next and Prev) are heap blocks of the
// document's sizes, owned by this value until AdoptAnimation hands them to
// the document or FreeLoadedAnimation releases them; exactly one of the two
// must follow a successful read. `headerRead` tells whether `header` holds
// the file's header (also after a failure past the header).
struct LoadedAnimation {
    AnimHeader header{};
    bool headerRead = false;
    FaceEntry* faces = nullptr;
    FrameNode* firstFrame = nullptr;
};

// An open file between the magic and the rest; for the programs, which ask
// before replacing the open animation once the magic has been seen.
struct AnimFileReader {
    int16_t handle = -1;
};

// Opens the file and checks the magic. On NotFound or NotAnimation the file
// is closed again; on None it stays open for ReadAnimBody or CloseAnimFile.
AnimFileError OpenAnimFile(const std::string& path, AnimFileReader& reader);
// Reads the rest of an opened file into `anim` and closes it, whatever the
// outcome. On failure `anim` holds nothing but, when it was read, the
// header. The same in two steps, for a caller that decides between them
// what to make room for:
//   ReadAnimHeader reads the header and checks its version and counts; on
//   failure the file is closed, otherwise it stays open for ReadAnimData
//   (or CloseAnimFile).
//   ReadAnimData reads everything after the header, the memory estimate
//   compared with the free memory first, and closes the file.
AnimFileError ReadAnimBody(AnimFileReader& reader, LoadedAnimation& anim);
AnimFileError ReadAnimHeader(AnimFileReader& reader, LoadedAnimation& anim);
AnimFileError ReadAnimData(AnimFileReader& reader, LoadedAnimation& anim);
// True when the free memory holds the load estimate of a file with this
// header's counts, now.
bool LoadFitsInMemory(const AnimHeader& header);
// Closes an opened file unread, ignoring errors.
void CloseAnimFile(AnimFileReader& reader);

// Both steps at once.
struct AnimFileRead {
    AnimFileError error = AnimFileError::None;
    LoadedAnimation anim;
};
AnimFileRead ReadAnimFile(const std::string& path);

// Makes a loaded animation the document. Nothing may be loaded. Header,
// face table and frames become the document's, activated with every point
// selected and the play range over all frames, and AnimLoaded is set; the
// value is left empty.
void AdoptAnimation(LoadedAnimation& anim);
void FreeLoadedAnimation(LoadedAnimation& anim);

// Writes the document to the file, setting the header's save date from the
// system date first (the new date stays, whatever happens next). The bytes
// go to NAME.$$$ beside the target, which replaces the target only once
// every byte is written: on failure the target is as it was and no
// temporary file is left. A target that exists and may not be written (a
// read-only file, a directory) fails before anything is written, as do a
// target whose directory entry cannot be looked up and saving with nothing
// loaded. Replacing an existing file is not asked
// about here.
AnimFileError WriteAnimFile(const std::string& path);

// True when the face table can be walked safely: entry 1 an object, links
// within the table and free of cycles, point runs within the points.
bool FaceTableUsable(const FaceEntry* table, int faceCount, int coordCount);
// True when some entry's links disagree: a first child whose Parent is not
// the entry, or a next sibling whose Parent differs from the entry's.
bool FaceLinksMixedUp(const FaceEntry* table, int faceCount);
