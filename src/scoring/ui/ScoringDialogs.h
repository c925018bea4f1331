// The scoring layer's dialogs for the services installer: the login dialog and the learner's
// bookmark dialog.
#pragma once

#include "scoring/ScoringServices.h"

ScoringDialogs MakeScoringDialogs();
