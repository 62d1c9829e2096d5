// Sketches and the whole-cell move model of level_tools.h (the solver is in level_solver.cpp,
// the generator in level_generator.cpp).
#include "tools/level_tools.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "game/board/type_data.h"

namespace whiskers {

namespace {

std::string S(int v) { return std::to_string(v); }

constexpr int kDr[4] = {-1, 0, 1, 0};  // up, right, down, left
constexpr int kDc[4] = {0, 1, 0, -1};
constexpr char kArrowGlyph[4] = {'^', '>', 'v', '<'};

// Gives the index of the glyph in kArrowGlyph, which is the heading number itself, or -1 for any
// other character; CellFromToken tests for >= 0 before it uses the result.
int HeadingFromGlyph(char g) {
  for (int d = 0; d < 4; ++d)
    if (kArrowGlyph[d] == g) return d;
  return -1;
}

// Tokens must match in full, and each size test comes before the characters are indexed. Colours
// run from 1 to 9, so "F0" is refused with nullopt. "W3>" becomes the plain cat code of colour 3
// with heading 1, "S3>" the special one.
std::optional<CellData> CellFromToken(const std::string& t) {
  if (t == ".") return CellData{"NONE", 0};
  if (t == "*") return CellData{"FRUITSPECIAL", 0};
  if (t == "O") return CellData{"WOOL", 0};
  if (t == "B") return CellData{"BONE", 0};
  if (t == "C") return CellData{"CRAB", 0};
  if (t == "C|") return CellData{"CRAB", 1};
  if (t.size() == 2 && t[0] == 'A' && HeadingFromGlyph(t[1]) >= 0)
    return CellData{"ARROW", HeadingFromGlyph(t[1])};
  if (t.size() == 2 && t[0] == 'F' && t[1] >= '1' && t[1] <= '9')
    return CellData{std::string(ToString(FruitCode(t[1] - '0'))), 0};
  if (t.size() == 3 && (t[0] == 'W' || t[0] == 'S') && t[1] >= '1' && t[1] <= '9' &&
      HeadingFromGlyph(t[2]) >= 0)
    return CellData{std::string(ToString(CatCode(t[1] - '0', t[0] == 'S'))), HeadingFromGlyph(t[2])};
  return std::nullopt;
}

// The reverse of CellFromToken. An unknown type gives "?", which CellFromToken refuses, so such a
// sketch cannot be read back. A heading outside 0 to 3 is written as up. The last line takes
// whatever is left to be a cat, so a new type needs its own test above it.
std::string TokenOf(const CellData& c) {
  auto t = TypeDataFromString(c.type);
  if (!t) return "?";
  const int h = c.dir >= 0 && c.dir < 4 ? c.dir : 0;
  if (*t == TypeData::NONE) return ".";
  if (*t == TypeData::FRUITSPECIAL) return "*";
  if (*t == TypeData::WOOL) return "O";
  if (*t == TypeData::BONE) return "B";
  if (*t == TypeData::CRAB) return c.dir == 1 ? "C|" : "C";
  if (*t == TypeData::ARROW) return std::string("A") + kArrowGlyph[h];
  if (IsFruitCode(*t)) return "F" + S(ColourOfCode(*t));
  return std::string(IsSpecialCatCode(*t) ? "S" : "W") + S(ColourOfCode(*t)) + kArrowGlyph[h];
}

// Stream extraction swallows any run of blanks, tabs or carriage returns, so padded columns and
// Windows line ends read the same, and a blank line gives no words.
std::vector<std::string> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

int Clockwise(int d) { return (d + 1) % 4; }
// Adding 3 rather than taking 1 away keeps the remainder from going negative: 0 (up) becomes 3
// (left).
int CounterClockwise(int d) { return (d + 3) % 4; }

}  // namespace

// ---------------------------------------------------------------- sketch

std::optional<LevelData> LevelFromSketch(std::string_view rows, int id, int time, std::string* error) {
  LevelData level;
  level.id = id;
  level.time = time;
  std::istringstream in{std::string(rows)};
  int r = 0;
  for (std::string line; std::getline(in, line);) {
    auto words = SplitWords(line);
    // Skipped lines do not advance r, so the row named in an error counts rows of cells from 0,
    // not lines of text.
    if (words.empty() || words[0][0] == '#') continue;
    // The first row of cells fixes the width. Skipped lines have no say in it, and since words is
    // not empty here, 0 can stand for "not set yet".
    if (level.ColSize == 0) level.ColSize = static_cast<int>(words.size());
    if (static_cast<int>(words.size()) != level.ColSize) {
      if (error) *error = "level " + S(id) + ", row " + S(r) + ": " + S(static_cast<int>(words.size())) +
                          " cells, the first row has " + S(level.ColSize);
      return std::nullopt;
    }
    for (const std::string& w : words) {
      auto cell = CellFromToken(w);
      if (!cell) {
        if (error) *error = "level " + S(id) + ", row " + S(r) + ": unknown cell \"" + w + "\"";
        return std::nullopt;
      }
      level.arrayData.push_back(*cell);
    }
    ++r;
  }
  level.RowSize = r;
  if (r == 0) {
    if (error) *error = "level " + S(id) + " has no rows";
    return std::nullopt;
  }
  return level;
}

std::optional<std::vector<LevelData>> ParseSketchFile(std::string_view text, std::string* error) {
  std::vector<LevelData> out;
  std::istringstream in{std::string(text)};
  std::string rows;
  int id = 0, time = 0;
  bool open = false;
  // Closes the level being gathered, using the id and time of its own header. With no level open
  // it succeeds without doing anything, which lets the first header through. On failure
  // LevelFromSketch has already filled in error.
  auto flush = [&]() -> bool {
    if (!open) return true;
    auto l = LevelFromSketch(rows, id, time, error);
    if (!l) return false;
    out.push_back(std::move(*l));
    rows.clear();
    return true;
  };
  for (std::string line; std::getline(in, line);) {
    auto words = SplitWords(line);
    if (words.empty() || words[0][0] == '#') continue;
    if (words[0] == "level") {
      // Must run before id and time are overwritten below, or the previous level would be stored
      // under the new header's numbers.
      if (!flush()) return std::nullopt;
      if (words.size() != 4 || words[2] != "time") {
        if (error) *error = "expected \"level <id> time <seconds>\", got \"" + line + "\"";
        return std::nullopt;
      }
      // std::stoi throws both for text that is no number and for one too large for an int; both
      // end in the same message.
      try {
        id = std::stoi(words[1]);
        time = std::stoi(words[3]);
      } catch (...) {
        if (error) *error = "bad numbers in \"" + line + "\"";
        return std::nullopt;
      }
      open = true;
      continue;
    }
    if (!open) {
      if (error) *error = "cells before the first \"level\" line";
      return std::nullopt;
    }
    // getline took the line end off; it is put back so that LevelFromSketch can split the rows
    // again.
    rows += line + "\n";
  }
  if (!flush()) return std::nullopt;
  return out;
}

std::string SketchOf(const LevelData& level) {
  std::vector<std::string> tokens;
  size_t width = 1;
  const auto cells = PlayableCells(level);
  for (const CellData& c : cells) {
    tokens.push_back(TokenOf(c));
    width = std::max(width, tokens.back().size());
  }
  std::string out;
  for (int r = 0; r < level.RowSize; ++r) {
    for (int c = 0; c < level.ColSize; ++c) {
      std::string t = tokens[static_cast<size_t>(r * level.ColSize + c)];
      // Pads each token to the widest one plus a separating blank, so columns line up: with "W3>"
      // on the board, "." takes four characters. The last column gets no separator, and its
      // padding is trimmed below.
      t.resize(width + (c + 1 < level.ColSize ? 1 : 0), ' ');
      out += t;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += '\n';
  }
  return out;
}

// ---------------------------------------------------------------- model

SimBoard SimBoard::FromLevel(const LevelData& level) {
  SimBoard b;
  // A level of unplayable size gives a board without cats, and Won() is true for that.
  if (!HasPlayableSize(level)) return b;
  b.rows = level.RowSize;
  b.cols = level.ColSize;
  const auto cells = PlayableCells(level);
  b.cells.resize(cells.size());
  for (size_t k = 0; k < cells.size(); ++k) {
    const TypeData t = *TypeDataFromString(cells[k].type);
    SimCell& cell = b.cells[k];
    const int at = static_cast<int>(k);
    if (IsFruitCode(t)) {
      cell = {TypeCell::FRUIT, static_cast<uint8_t>(ColourOfCode(t))};
    } else if (IsCatCode(t)) {
      cell = {TypeCell::WORM, 0};
      SimCat cat;
      cat.colour = ColourOfCode(t);
      cat.special = IsSpecialCatCode(t);
      cat.dir = cells[k].dir >= 0 && cells[k].dir < 4 ? cells[k].dir : 0;
      cat.startRow = at / b.cols;
      cat.startCol = at % b.cols;
      cat.body = {at};
      // Cats are stored in reading order, row by row, and their place in this list is the index
      // that Tap takes.
      b.cats.push_back(std::move(cat));
    } else {
      switch (t) {
        case TypeData::WOOL: cell = {TypeCell::WOOL, 0}; break;
        case TypeData::BONE: cell = {TypeCell::BONE, 0}; break;
        case TypeData::FRUITSPECIAL: cell = {TypeCell::FRUITSPECIAL, 1}; break;
        case TypeData::ARROW: cell = {TypeCell::ARROW, 0}; break;
        case TypeData::CRAB:
          cell = {TypeCell::CRAB, 0};
          b.crabs.push_back({at, at / b.cols, at % b.cols, true});
          break;
        default: cell = {TypeCell::NONE, 0}; break;
      }
    }
  }
  return b;
}

// Plays one tap to its end and changes the board in place. Indices count the cats first, then the
// crabs: with 3 cats and 2 crabs, 4 is the second crab. An index outside both, or that of a cat
// already gone, returns an empty outcome and leaves the board alone.
TapOutcome SimBoard::Tap(int index, SpecialFruitRule rule) {
  TapOutcome out;
  const int crabIndex = index - static_cast<int>(cats.size());
  if (crabIndex >= 0 && crabIndex < static_cast<int>(crabs.size())) {
    SimCrab& crab = crabs[static_cast<size_t>(crabIndex)];
    auto freeSide = [&](bool right) {
      // The column is checked before the cell is looked up; otherwise a crab at the right edge
      // would see the first cell of the next row as its neighbour.
      const int c = crab.cell % cols + (right ? 1 : -1);
      return c >= 0 && c < cols && cells[static_cast<size_t>(crab.cell / cols * cols + c)].kind == TypeCell::NONE;
    };
    // A blocked crab turns round first. If the other side is blocked too, it has still turned but
    // takes no step.
    if (!freeSide(crab.facingRight)) {
      crab.facingRight = !crab.facingRight;
      out.turned = true;
    }
    while (freeSide(crab.facingRight)) {
      cells[static_cast<size_t>(crab.cell)] = {TypeCell::NONE, 0};
      crab.cell += crab.facingRight ? 1 : -1;
      cells[static_cast<size_t>(crab.cell)] = {TypeCell::CRAB, 0};
      out.entered.push_back(crab.cell);
      ++out.steps;
    }
    out.seconds = out.steps * MoveTiming::kCrabSecondsPerCell;
    return out;
  }
  if (index < 0 || index >= static_cast<int>(cats.size())) return out;
  SimCat& cat = cats[static_cast<size_t>(index)];
  if (cat.gone) return out;

  // Moves the head into cell k. The body runs from tail (front) to head (back). When growing, the
  // tail stays and the body gains a cell; otherwise the tail cell is freed and dropped. The new
  // head is pushed before the tail is erased, so a cat of one cell works the same way.
  auto enter = [&](int k, int d, bool grow, bool turn) {
    out.turns += turn ? 1 : 0;
    cells[static_cast<size_t>(k)] = {TypeCell::WORM, 0};
    cat.body.push_back(k);
    cat.dir = d;
    cat.moved = true;
    if (grow) {
      // Growth in drawn points: 5 for the first cell gained, 6 for later ones, one less on a turn.
      // Eating straight ahead and then round a corner adds 5 + 5.
      cat.points += (cat.points == MoveTiming::kStartPoints ? 5 : 6) - (turn ? 1 : 0);
    } else {
      cells[static_cast<size_t>(cat.body.front())] = {TypeCell::NONE, 0};
      cat.body.erase(cat.body.begin());
    }
    out.entered.push_back(k);
    out.grew.push_back(grow ? 1 : 0);
    ++out.steps;
  };
  auto ownFruit = [&](const SimCell& c) {
    if (c.kind == TypeCell::FRUIT) return c.colour == cat.colour;
    // Unless the rule is EatAny, a special fruit can be eaten only as the first step of a tap.
    if (c.kind == TypeCell::FRUITSPECIAL) return rule == SpecialFruitRule::EatAny || out.steps == 0;
    return false;
  };
  auto stopped = [&] {
    const int frames = out.steps ? MoveTiming::kFramesPerCell * out.steps + MoveTiming::kBumpAfterStepsFrames
                                 : MoveTiming::kBumpFrames;
    out.seconds = frames * MoveTiming::kFrame;
    return out;
  };

  // Every accepted step enters a new cell or uses up an item, so a move ends; the cap only
  // guards against a fault in this model.
  for (int guard = 0; guard < rows * cols * 8 + 8; ++guard) {
    const int head = cat.Head();
    const int hr = head / cols, hc = head % cols;
    const int dirs[3] = {cat.dir, Clockwise(cat.dir), CounterClockwise(cat.dir)};
    // A special cat looks to its sides only once it has moved; before that it goes straight like
    // any other. Straight is tried first, then clockwise, then counterclockwise, and the first way
    // that fits is taken.
    const int tries = cat.special && cat.moved ? 3 : 1;
    bool stepped = false;
    for (int i = 0; i < tries && !stepped; ++i) {
      const int d = dirs[i];
      const bool straight = i == 0;
      const int r = hr + kDr[d], c = hc + kDc[d];
      if (r < 0 || r >= rows || c < 0 || c >= cols) {
        // A side way that lies off the board is just no way; a cat leaves the board only straight
        // ahead.
        if (!straight) continue;
        // Runs off the board: every cell it still covers is free again.
        for (int k : cat.body) cells[static_cast<size_t>(k)] = {TypeCell::NONE, 0};
        // The cat stays in the list, marked as gone, so the tap indices of the other cats and the
        // crabs do not shift.
        cat.gone = true;
        out.left = true;
        out.seconds = (MoveTiming::kFramesPerCell * out.steps +
                       MoveTiming::kFramesPerPoint * (cat.points + MoveTiming::kLeavePoints)) *
                      MoveTiming::kFrame;
        return out;
      }
      const int k = r * cols + c;
      const SimCell cell = cells[static_cast<size_t>(k)];
      // A cat straight ahead ends the move before the sides are tried, even for a special cat. Its
      // own body counts as well, tail included, since the tail cell is freed only after a step.
      // Other obstacles, such as a crab or a fruit of another colour, let the loop go on to the
      // sides.
      if (straight && cell.kind == TypeCell::WORM) return stopped();
      // Empty cells are entered only straight ahead, so a turn needs something to take there: own
      // fruit, wool or a bone.
      if (straight && cell.kind == TypeCell::NONE) {
        enter(k, d, false, false);
        stepped = true;
      } else if (ownFruit(cell)) {
        enter(k, d, true, !straight);
        ++out.eaten;
        stepped = true;
      } else if (cell.kind == TypeCell::WOOL || cell.kind == TypeCell::BONE) {
        (cell.kind == TypeCell::WOOL ? out.wool : out.bones)++;
        // Wool and bones are used up by being overwritten; the cat does not get longer.
        enter(k, d, false, !straight);
        stepped = true;
      }
    }
    if (!stepped) return stopped();
  }
  return stopped();
}

// Draws each cat longer than one cell back to its tail cell and reports whether there was any.
// Eaten items do not come back: the cells given up become empty. Cats of one cell stay as they
// are, even if they have moved.
bool SimBoard::Shrink() {
  bool any = false;
  for (SimCat& cat : cats) {
    if (cat.gone || cat.body.size() < 2) continue;
    any = true;
    const int tail = cat.body[0], next = cat.body[1];
    // Starts at 1 because the tail cell stays occupied.
    for (size_t k = 1; k < cat.body.size(); ++k) cells[static_cast<size_t>(cat.body[k])] = {TypeCell::NONE, 0};
    // Turns the cat to face the way its body ran from the tail, so this must come before the body
    // is cut. With 5 columns, tail 7 and next cell 12 give heading 2, down.
    for (int d = 0; d < 4; ++d)
      if (tail / cols + kDr[d] == next / cols && tail % cols + kDc[d] == next % cols) cat.dir = d;
    cat.body = {tail};
    // A special cat must again go straight before it may turn, and the next growth counts as the
    // first.
    cat.moved = false;
    cat.points = MoveTiming::kStartPoints;
  }
  return any;
}

// Special fruits become ordinary ones, so afterwards every fruit on the board can be eaten by
// every cat left, whatever the special fruit rule.
void SimBoard::Magic(int colour) {
  for (SimCell& c : cells)
    if (c.kind == TypeCell::FRUIT || c.kind == TypeCell::FRUITSPECIAL) c = {TypeCell::FRUIT, static_cast<uint8_t>(colour)};
  for (SimCat& cat : cats)
    if (!cat.gone) cat.colour = colour;
}

bool SimBoard::Won() const { return CatsLeft() == 0; }

int SimBoard::CatsLeft() const {
  int n = 0;
  for (const SimCat& c : cats) n += c.gone ? 0 : 1;
  return n;
}

// Boards with equal keys are treated as one state by searches such as ExactLoseShare, so whatever
// can change a later move has to be in here. A cat's points are left out, as they only affect the
// seconds.
std::string SimBoard::Key() const {
  // Cells as one byte each; then per cat its heading, whether it has moved (a special cat turns
  // only then) and its body, cells as two bytes; then the crabs' facing.
  std::string key;
  key.reserve(cells.size() + cats.size() * 6 + crabs.size());
  for (const SimCell& c : cells) key += static_cast<char>(static_cast<int>(c.kind) * 10 + c.colour);
  for (const SimCat& cat : cats) {
    if (cat.gone) {
      key += '\xff';
      continue;
    }
    // Heading in the low two bits, moved as 4, colour from 8 up: colour 3, moved, heading 1 gives
    // 24 + 4 + 1 = 29. Colour belongs here because Magic can change it.
    key += static_cast<char>(cat.dir + (cat.moved ? 4 : 0) + cat.colour * 8);
    // The length goes before the cells so that bodies of different lengths cannot run into one
    // another. Low byte first: cell 300 is written as 44, 1.
    key += static_cast<char>(cat.body.size() & 0xff);
    key += static_cast<char>(cat.body.size() >> 8);
    for (int k : cat.body) {
      key += static_cast<char>(k & 0xff);
      key += static_cast<char>(k >> 8);
    }
  }
  // Where the crabs stand is already in the cell bytes, so the facing is enough.
  for (const SimCrab& crab : crabs) key += crab.facingRight ? 'R' : 'L';
  return key;
}

}  // namespace whiskers
