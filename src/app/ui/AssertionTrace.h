// The toolkit's own debugging never reaches a learner: in the program a failed wx assertion
// becomes a trace line (and a line on standard error) instead of the toolkit's modal box, which
// would stop the course until answered. Tests keep failing on assertions.
#pragma once

// Installs the handler for the rest of the run.
void RouteWxAssertionsToTrace();
