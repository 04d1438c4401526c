#pragma once
// The feedback program's run: the wizard, then, when it finished with the
// report on the clipboard, the clipboard kept until someone else takes it.
#include <functional>

class QApplication;
class TfrmBugMain;

// Shows the wizard and runs the event loop. started is called once the
// wizard is shown (a test drives it from there). The report put on the
// clipboard by 完成 must outlive the program: on X the clipboard's content
// lives in its owner, so without a clipboard manager to hand it to, the
// program stays on, windowless, until another program takes the clipboard.
int RunFeedbackProgram(QApplication &app, const std::function<void(TfrmBugMain &)> &started = {});
