// The hosted object types of a page: their numbers, the chunk names their data is stored under,
// the display names the question lists show and the sizes a new object gets. The page, the
// host window and the export share this one table.
#pragma once

#include <string_view>

#include "platform/WinTypes.h"

enum PageObjectType : int {
    PAGE_OBJECT_MULTIPLE_CHOICE = 0,
    PAGE_OBJECT_FILL_IN = 1,
    PAGE_OBJECT_WEB_BROWSER = 2,
    PAGE_OBJECT_LIST_QUESTION = 3,
    PAGE_OBJECT_ORDERED = 4,
    PAGE_OBJECT_TRUE_FALSE = 5,
    PAGE_OBJECT_MULTIPLE_MULTIPLE_CHOICE = 6,
    PAGE_OBJECT_SCORE_DISPLAY = 7,
    PAGE_OBJECT_MATCHING = 8,
    PAGE_OBJECT_STREAMING_MEDIA = 9,
    PAGE_OBJECT_WEB_WIDGET = 10,
    PAGE_OBJECT_TYPE_11 = 11,
    PAGE_OBJECT_TEXT_BOX = 12,
    PAGE_OBJECT_FLASH = 13,
    PAGE_OBJECT_ESSAY = 14,
    PAGE_OBJECT_RADIO = 16,
};

struct PageObjectTypeInfo {
    int type;
    const char* chunkName;    // "" when the type stores no chunk of its own
    const char* displayName;  // GetTypeName; "" for the types without one
    int templateId;           // dialog template of a question, control id of a window object, 0
    int defaultWidth;         // size of a newly inserted object
    int defaultHeight;
};

// The row of a type number that the host can create, or null (3, 11, 15 and unknown numbers).
const PageObjectTypeInfo* FindPageObjectType(int type);
// The row whose chunk name equals the name exactly, or null.
const PageObjectTypeInfo* FindPageObjectTypeByChunk(std::string_view chunkName);

// The chunk name of a type, "" when it has none.
const char* GetPageObjectChunkName(int type);
// The display name of a type, "" when it has none.
const char* GetPageObjectTypeName(int type);
// Size of a new object of the type: the table's, 195 x 120 for every other number.
SIZE GetPageObjectDefaultSize(int type);

// Questions: 0, 1, 4, 5, 6, 8, 14 and 16 (not the score display). A master page contributes no
// questions, since their results could not be tracked on the pages that show them.
bool IsQuestionType(int type);
// Objects that are windows of their own inside the host: browser, streaming media, widget, Flash.
bool IsWindowObjectType(int type);
// Types whose object speaks the question interface: the questions and the score display.
bool HasQuestionInterface(int type);
