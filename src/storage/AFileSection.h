// The ".afile3" section of the corvanta executable: the directory of files appended to it, empty
// as built. Its size is fixed here, since the running program reads its own directory and the
// appended-file writer only fills the room the section has.
#pragma once

#include "storage/AFileReader.h"

// Defines the section; used once, in the executable's own sources.
#define CORVANTA_DEFINE_AFILE_SECTION()                                                           \
    extern "C" {                                                                                  \
    __attribute__((section(".afile3"), used, aligned(8))) const unsigned char                    \
        g_corvantaAppendedFiles[afile_section::kSectionSize] = {'E', 'M', 'P', 'T', 'Y'};         \
    }
