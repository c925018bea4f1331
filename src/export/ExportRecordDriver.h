#pragma once
// Runs one record kind over a stored chunk the way an export does: read, written back, read
// again, and written as its cv element and its content item. The record tests, the expected
// files and the record fuzz harness all go through it, so each checks every kind alike.

#include "storage/DataChunk.h"

#include <string>
#include <vector>

struct ExportRecordRun {
    int readStatus = 0;
    int writeStatus = 0;
    CDataChunk back;        // the record written back, named with its tag
    std::string cv;         // cv element of the record as read
    std::string item;       // content item ("" for kinds that have none)
    std::string backCv;     // cv element of the record read again from `back`
};

// The tags of the kinds: "ACTION", "TERTEXT", "IMAGE", the choice family ("MC", "TF",
// "ORDER", "MMC", "RADIO"), "ESSAY", "FIB", "MATCH",
// "SCORE", "FCNBT", "WEBWIDGET", "WEBMEDIA", "EXPLORER", "FLASH", "VIDEO", "GRADIENT".
const std::vector<std::string>& ExportRecordTags();

// The chunk read as the record of that tag; the cv element at indent 2, the item at indent 2
// under the grouping id "GROUPING" with sequence number 1. An unknown tag gives status 4.
ExportRecordRun RunExportRecord(const std::string& tag, const CDataChunk& chunk);
