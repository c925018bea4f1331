// Questions about files on disk, whole-file reading and the safe rewrite, line reading, folder
// trees, and the lookup of a media file that a course names. Every name goes through the disk
// path layer (platform/DiskPath.h): Windows names from courses find their files on disk.
#pragma once

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

// TRUE when the file search finds at least one entry (a file or a folder; "dir\*.*" finds the
// folder's "." entry, so it answers whether a folder exists).
BOOL FileExists(const std::string& pathOrPattern);
// The size in bytes (low 32 bits) of the first match; -1 when nothing matches.
int GetFileSizeByName(const std::string& pathOrPattern);
// The creation time of the first match; FALSE when nothing matches.
BOOL GetFileCreationTime(const std::string& pathOrPattern, std::time_t* out);
// The full path of every match, folders and a folder's "." and ".." included, in name order;
// null when nothing matches.
std::unique_ptr<std::vector<std::string>> FindFiles(const std::string& pattern);
// Appends the full path of every match that is no folder and whose full path does not begin
// with a dot.
void ListDirectoryFiles(const std::string& pattern, std::vector<std::string>* out);
// TRUE when both names lead to the same file on disk.
BOOL IsSameFile(const std::string& a, const std::string& b);
// Moves a C-library file descriptor (method 0 from the start, 1 from the current place, 2 from
// the end); the new position, or -1.
int SeekFileDescriptor(int descriptor, LONG distance, int method);

// Reads the whole file. FALSE without a message when it cannot be opened; a read that falls
// short is reported. An empty file gives TRUE and an empty buffer.
BOOL ReadFileToBuffer(const std::string& path, std::vector<BYTE>& buffer);
// Replaces the file's contents: the new ones are written beside it under a short name of their
// own and renamed over it once whole, so that the old contents stay under the file's name until
// then; a failure leaves the old file as it was and is reported. TRUE when the new file is in
// place.
BOOL WriteBufferToFile(const std::string& path, const void* data, DWORD length);
// The same with the new file's permissions (before the umask) and, with quiet TRUE, no message:
// the caller reports the failure in its own words.
BOOL WriteBufferToFile(const std::string& path, const void* data, DWORD length, unsigned mode, BOOL quiet);
// Appends the file's lines (CR LF or LF ends, a last line without an end included, lines of
// any length); TRUE when the file could be opened and read.
BOOL ReadTextFileLines(const std::string& path, std::vector<std::string>* lines);
// Appends the file's text with CR LF read as LF; TRUE when the file could be opened and read.
BOOL ReadTextFile(const std::string& path, std::string& text);
// Copies the file onto the open output in blocks; FALSE for no output, when the file cannot
// be opened or read, or when the output does not take every byte.
BOOL CopyFileIntoFile(std::FILE* output, const std::string& path);

// Creates every missing folder of the path, after asking (148010) when confirm is 1. A path
// without a drive letter is taken from the root.
BOOL CreateDirectoryPath(const std::string& path, BOOL confirm);
// Creates one folder; TRUE when the folder exists afterwards.
BOOL MakeSingleDirectory(const std::string& path);

// The first existing place of a media file the course names: the name itself, then its file
// name in the program's folder, the course's folder, the current folder, the program's "MEDIA"
// folder and the course's "MEDIA" folder; the disk path found, or else the name. A name that
// could lead out of those folders (a ".." component, an absolute name elsewhere) is looked up,
// and given back, by its file name alone. coursePath is the full path of the open course file.
std::string GetCourseMediaPath(const std::string& coursePath, const std::string& name);

// TRUE when the last three characters of the name, upper-cased, are AVI, MOV, MPG, FLC or FLI.
BOOL IsVideoFileName(const std::string& name);
