#pragma once
// How an edit box shows its document: the lines in view laid out at the box's width (QTextLayout,
// wrapped at word boundaries or anywhere), their rows, the position under a point and the caret's
// rectangle, and the view's top row. Only lines that are looked at are decoded and laid out, and at most
// a few thousand are kept, so a box of millions of lines costs what it shows.
//
// The top row is kept valid here and only here: every change of the text, of the width or of the font
// makes it be checked again before it is next used, so it always names a row that exists and never
// leaves the view empty below the last row.

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <compare>
#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "qt/edit_box/box_document.h"

class BoxView {
 public:
  // The space between the frame and the text, as a plain text edit leaves it.
  static constexpr qreal kMargin = 4;

  // A row of the view: the line and which of its wrapped rows.
  struct Place {
    std::size_t line = 0;
    int row = 0;
    auto operator<=>(const Place&) const = default;
  };
  // One line laid out: its characters, and for every position in them the byte offset in the line's
  // bytes (one more entry for the end).
  struct ShownLine {
    QTextLayout layout;
    std::vector<std::size_t> byteOf;
  };

  explicit BoxView(const BoxDocument& document) : document_(document) {}

  // ---- what the view depends on; each change is followed by a check of the top row ----
  void TextChanged(std::size_t firstChangedLine);
  void SetFont(const QFont& font);
  // The viewport's size in pixels.
  void SetSize(qreal width, qreal height);
  // A composition of the input method, drawn at `position` (none when empty); `formats` are relative
  // to the composition.
  void SetComposition(std::size_t position, const QString& text, int cursor,
                      const QList<QTextLayout::FormatRange>& formats);
  bool Composing() const { return !composition_.isEmpty(); }
  const QString& Composition() const { return composition_; }
  int CompositionCursor() const { return compositionCursor_; }
  // Drops the laid-out lines when more than a few thousand are kept (called before a paint).
  void Trim();

  // ---- lines as shown ----
  const ShownLine& Shown(std::size_t line) const;
  // The position in the shown line's characters of the byte `position` of that line (the first at or
  // after it), and back.
  int IndexIn(const ShownLine& shown, std::size_t line, std::size_t position) const;
  std::size_t PositionAt(std::size_t line, int index) const;

  // ---- rows ----
  Place PlaceOf(std::size_t position) const;
  qreal RowHeight(Place place) const;
  bool Next(Place& place) const;
  bool Previous(Place& place) const;
  Place Moved(Place place, int rows) const;
  Place LastPlace() const;
  // The top of the view when `bottom` is the last row that it shows whole.
  Place TopFor(Place bottom) const;
  // The top row, checked again first when anything it depends on changed.
  Place Top() const;
  // The highest top: the last row at the bottom of the view.
  Place LastTop() const { return TopFor(LastPlace()); }
  // Makes `top` the top row, as far as it exists and no further than LastTop(); true when it changed.
  bool ScrollTo(Place top);
  // Scrolls as little as brings the row of `position` into view; true when the top changed.
  bool Reveal(std::size_t position);
  // How many rows of the usual height the view shows.
  int RowsInView() const;

  // ---- points ----
  // Calls `visit(line, shown, origin)` for every line in view, top to bottom; the layout is drawn at
  // `origin`.
  template <typename Visit>
  void ForEachLineInView(Visit visit) const;
  std::size_t PositionAtPoint(QPointF point) const;
  // The caret at `position` (with the composition's own caret where one is under way); empty when
  // that row is not in view.
  QRectF CaretRect(std::size_t position) const;

  // ---- steps of the caret that depend on the layout ----
  std::size_t CharacterStep(std::size_t position, int direction, QTextLayout::CursorMode mode) const;
  // `rows` rows down (up when negative), at the horizontal place `x` (taken from the caret when
  // negative, and handed back); the start or the end of the text when there is no such row.
  std::size_t RowStep(std::size_t position, int rows, qreal& x) const;
  std::size_t RowEdge(std::size_t position, bool end) const;

 private:
  void ForgetFrom(std::size_t line);
  Place Existing(Place place) const;
  void CheckTop() const;

  const BoxDocument& document_;
  QFont font_;
  qreal width_ = 1;
  qreal height_ = 1;
  mutable std::map<std::size_t, std::unique_ptr<ShownLine>> shown_;
  mutable Place top_;
  mutable bool topToCheck_ = false;

  QString composition_;
  std::size_t compositionAt_ = 0;
  int compositionCursor_ = 0;
  QList<QTextLayout::FormatRange> compositionFormats_;
};

template <typename Visit>
void BoxView::ForEachLineInView(Visit visit) const {
  qreal y = kMargin;
  const std::size_t lines = document_.text().LineCount();
  for (Place place = Top(); place.line < lines && y < height_; place = {place.line + 1, 0}) {
    const ShownLine& shown = Shown(place.line);
    const qreal rowTop = shown.layout.lineAt(place.row).y();
    visit(place.line, shown, QPointF(kMargin, y - rowTop));
    y += shown.layout.boundingRect().height() - rowTop;
  }
}
