// The question kinds for the course model: the choice family (host types 0, 4, 5, 6), the
// radio question (16), the fill-in (1) and essay (14) questions, the matching question (8), the
// score display (7), and the reader of a question chunk's possible points.
#pragma once

// Registers the creators and the points reader (safe to call again).
void RegisterQuestionObjects();
// Takes them away again (tests).
void UnregisterQuestionObjects();
