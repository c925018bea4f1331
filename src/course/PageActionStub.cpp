/*
 * Gives ResetPageQuestions an empty body, so calling it changes nothing.
 */
#include "course/ActionExecutor.h"

void ResetPageQuestions(CPage*) {}
