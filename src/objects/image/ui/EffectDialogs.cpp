/*
 * Runs both installers in one call, transition dialog first, background second.
 */
#include "objects/image/ui/EffectDialogs.h"

#include "objects/image/ui/BackgroundDlg.h"
#include "objects/image/ui/TransitionDlg.h"

void InstallEffectDialogs()
{
    InstallTransitionDialog();
    InstallBackgroundDialog();
}
