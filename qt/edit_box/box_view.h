#pragma once
// How an edit box shows its document: the lines in view laid out at the box's width (QTextLayout,
// wrapped at word boundaries or anywhere), their rows, the position under a point and the caret's
// rectangle, and the view's top row. Only what is looked at is decoded and laid out, and at most a few
// thousand layouts are kept, so a box of millions of lines costs what it shows.
//
// A line is laid out in pieces of at most a few kilobytes, each wrapped on its own: a line of ten
// megabytes without a break costs the pieces in view, not the line. A piece ends after a blank where
// one is near its end, else where a character begins; there a row ends that could have gone on.
//
// The top row is kept valid here and only here: every change of the text, of the width, of the font or
// of a composition makes it be checked again before it is next used, so it always names a row that
// exists and never leaves the view empty below the last row.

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
#include <utility>
#include <vector>

#include "qt/edit_box/box_document.h"

class BoxView {
 public:
  // The space between the frame and the text, as a plain text edit leaves it.
  static constexpr qreal kMargin = 4;

  // A row of the view: the line, the piece of it and which of that piece's wrapped rows.
  struct Place {
    std::size_t line = 0;
    std::size_t piece = 0;
    int row = 0;
    auto operator<=>(const Place&) const = default;
  };
  // One piece of a line laid out: where it begins (bytes from the line's start), its characters, and
  // for every position in them the byte offset from the piece's start (one more entry for the end).
  struct ShownPiece {
    std::size_t start = 0;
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
  // Drops the layouts when more than a few thousand are kept (called before a paint).
  void Trim();

  // ---- pieces as shown ----
  std::size_t PieceCount(std::size_t line) const;
  // The piece of `line` that holds `position` (a piece's end is the next piece's start).
  std::size_t PieceOf(std::size_t line, std::size_t position) const;
  const ShownPiece& Shown(std::size_t line, std::size_t piece) const;
  const ShownPiece& ShownAt(std::size_t position) const;
  // The position in the piece's characters of the byte `position` (the first at or after it), and back.
  int IndexIn(const ShownPiece& shown, std::size_t line, std::size_t position) const;
  std::size_t PositionAt(std::size_t line, std::size_t piece, int index) const;

  // ---- rows ----
  Place PlaceOf(std::size_t position) const;
  QTextLine Row(Place place) const;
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
  // How many rows of the usual height the view shows, and that height.
  int RowsInView() const;
  qreal RowSpacing() const;

  // ---- points ----
  // Calls `visit(line, piece, shown, origin)` for every piece in view, top to bottom; the layout is
  // drawn at `origin`.
  template <typename Visit>
  void ForEachPieceInView(Visit visit) const;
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
  // Where the pieces of a long line begin, in bytes from its start.
  const std::vector<std::size_t>& PieceStarts(std::size_t line) const;
  void ForgetFrom(std::size_t line);
  Place Existing(Place place) const;
  void CheckTop() const;

  const BoxDocument& document_;
  QFont font_;
  qreal width_ = 1;
  qreal height_ = 1;
  mutable std::map<std::pair<std::size_t, std::size_t>, std::unique_ptr<ShownPiece>> shown_;
  mutable std::map<std::size_t, std::vector<std::size_t>> pieceStarts_;  // of long lines only
  mutable Place top_;
  mutable bool topToCheck_ = false;

  QString composition_;
  std::size_t compositionAt_ = 0;
  int compositionCursor_ = 0;
  QList<QTextLayout::FormatRange> compositionFormats_;
};

template <typename Visit>
void BoxView::ForEachPieceInView(Visit visit) const {
  qreal y = kMargin;
  Place place = Top();
  const std::size_t lines = document_.text().LineCount();
  while (place.line < lines && y < height_) {
    const ShownPiece& shown = Shown(place.line, place.piece);
    const qreal rowTop = shown.layout.lineAt(place.row).y();
    visit(place.line, place.piece, shown, QPointF(kMargin, y - rowTop));
    y += shown.layout.boundingRect().height() - rowTop;
    place = place.piece + 1 < PieceCount(place.line) ? Place{place.line, place.piece + 1, 0}
                                                      : Place{place.line + 1, 0, 0};
  }
}
