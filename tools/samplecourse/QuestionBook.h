// The questions book of the sample course: a page for each kind of question the player
// answers, each with a retry message and a correct answer that jumps to the page "Right!".
#pragma once

#include "app/CourseWriting.h"

void AddQuestionBook(CoursePlan& plan);
