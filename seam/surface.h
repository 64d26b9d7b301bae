#pragma once
// The one seam between the logic and the windows. The logic calls the free functions below; they act on
// the surface that start-up (or a test) installed: the Qt windows or the in-memory surface.
//
// Every implementation keeps these rules:
// - Every operation may be called from any thread. A call from a worker is carried out on the
//   user-interface thread while the worker waits; one worker's calls take effect in its order.
// - SetControlText and AppendControlText on an edit box raise that box's text-changed event exactly
//   once per call (also when the text does not change), and the handler has finished on the
//   user-interface thread before the call returns. Setting a combo box's text, a caption or the status
//   line raises nothing that is handled.
// - ShowMessage from the user-interface thread is modal for the windows; from a worker it blocks that
//   worker alone, and the windows stay usable.
// - Once closed (at exit), a surface carries out no call of a worker any more: a worker waiting in one
//   is released, and every call does nothing and answers the empty text, false or the box's escape.

#include <cstdint>
#include <functional>
#include <string_view>

#include "text/text.h"
#include "seam/controls.h"

// Events of the windows that a handler takes. The handlers take nothing and return nothing.
enum class UiEvent {
  TextChanged,        // an edit box's text changed: set, appended or edited by the user
  Clicked,            // a push button or a category button was clicked
  ListEntryChosen,    // a combo box's list entry was chosen
  DoubleClick,        // a double click on an edit box
  LeftButtonPressed,  // the left mouse button went down on a control
};

// Button sets of ShowMessage and the answers it gives.
inline constexpr int kButtonsOk = 0;
inline constexpr int kButtonsYesNoCancel = 3;
inline constexpr int kButtonsYesNo = 4;
inline constexpr int kAnswerOk = 0;
inline constexpr int kAnswerCancel = 1;
inline constexpr int kAnswerYes = 5;
inline constexpr int kAnswerNo = 6;

class Surface {
 public:
  virtual ~Surface() = default;
  // The whole current text of an edit box, the user's edits included.
  virtual Text GetControlText(Control control) = 0;
  // Hands the whole current text of an edit box to `read` without copying it; the view is valid while
  // `read` runs, on the user-interface thread.
  virtual void ReadControlText(Control control, const std::function<void(std::string_view)>& read) = 0;
  // Runs `work` on the user-interface thread as one step: no user input and no other call comes in
  // between, and the operations that `work` calls take effect at once.
  virtual void RunAsOneStep(const std::function<void()>& work) = 0;
  // Replaces the text of an edit box (raising its text-changed event) or the field of a combo box.
  virtual void SetControlText(Control control, const Text& text) = 0;
  // Puts the text at the end of an edit box, dropping any selection; not recorded for undo.
  virtual void AppendControlText(Control control, const Text& text) = 0;
  // Replaces the caption of a radio button; its selection stays.
  virtual void SetControlCaption(Control control, const Text& text) = 0;
  // Selects a radio button, clearing the others of its group; raises nothing.
  virtual void CheckControl(Control control) = 0;
  // The highlighted part of a combo box's field, or the empty text.
  virtual Text GetSelectedText(Control control) = 0;
  // A modal message box with a title and a button set; answers which button closed it.
  virtual int ShowMessage(const Text& text, int buttonSet, const Text& title) = 0;
  // Shows `mark` with an edit box (in the caption of the group box around it) until it is replaced;
  // the empty text takes it away.
  virtual void MarkControl(Control control, const Text& mark) = 0;
  // Registers the text as the balloon tip of a control, through its window's 气球提示框.
  virtual void AttachTooltip(Control control, const Text& tip) = 0;
  // Places the text on the system clipboard; false when the clipboard could not take it.
  virtual bool CopyToClipboard(const Text& text) = 0;
  // Stops carrying out workers' calls: the waiting ones are released undone, later ones do nothing.
  virtual void Close() = 0;
};

// The surface that the free functions act on. Start-up installs one before the first event.
void InstallSurface(Surface* surface);

// Closes the installed surface and waits until no call is inside it any more; from then on every call
// of the free functions below does nothing, and the surface may be destroyed. Called on the
// user-interface thread when the event loop has ended.
void CloseSurface();

// The answer of a message box that was never shown: the button that its Esc stands for (No for a
// question of Yes and No: the safe answer).
int UnansweredMessage(int buttonSet);

Text GetControlText(Control control);
void ReadControlText(Control control, const std::function<void(std::string_view)>& read);
void RunAsOneStep(const std::function<void()>& work);
void SetControlText(Control control, const Text& text);
void AppendControlText(Control control, const Text& text);
void SetControlCaption(Control control, const Text& text);
void CheckControl(Control control);
Text GetSelectedText(Control control);
int ShowMessage(const Text& text, int buttonSet, const Text& title);
void MarkControl(Control control, const Text& mark);
void AttachTooltip(Control control, const Text& tip);
bool CopyToClipboard(const Text& text);

// The changes that the user has made to an edit box's text so far (typing, a paste, a cut, an undo),
// counted as the surface reports them, on the user-interface thread, when it raises the box's event for
// them. A worker that reads the count before it reads the box learns from a later count whether the user
// changed the box in between; the appends and sets of the logic do not count.
void NoteUserEdit(Control control);
std::uint64_t UserEditCount(Control control);

// The status line 当前状态: SetStatus replaces it, AppendStatus extends it.
void SetStatus(const Text& text);
void AppendStatus(const Text& text);
