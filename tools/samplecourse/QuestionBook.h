// The questions book of the sample course: a page for each kind of question the player
// answers, each with a retry message and a correct answer that jumps to the page "Right!", then
// a matching question and a score display.
#pragma once

#include <vector>

#include "app/CourseWriting.h"

void AddQuestionBook(CoursePlan& plan);
// The chunk of a score display at the rectangle showing the items of the chunk variables given.
CDataChunk ScoreDisplayChunk(const RECT& rect, const std::vector<int>& shownIds);
