/*
 * Arranges children in a grid of equal cells. The calculate steps turn the child count and
 * constraint into the sizes the group asks for; the set steps then size the children and place
 * them. Flexible mode derives its columns from the current width, so the vertical steps rely on
 * the width being settled by then. Placement counts the cells along each axis, trims them to those
 * in use, aligns that block and walks the children through it.
 */
#include "engine/layout/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/object/EnumNames.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

using Grid = GridLayoutGroup;

const bool names = EnumNames<Grid::Corner>::Set({{"UpperLeft", Grid::Corner::UpperLeft},
                                                 {"UpperRight", Grid::Corner::UpperRight},
                                                 {"LowerLeft", Grid::Corner::LowerLeft},
                                                 {"LowerRight", Grid::Corner::LowerRight}}) &&
                   EnumNames<Grid::StartAxis>::Set(
                       {{"Horizontal", Grid::StartAxis::Horizontal}, {"Vertical", Grid::StartAxis::Vertical}}) &&
                   EnumNames<Grid::Constraint>::Set({{"Flexible", Grid::Constraint::Flexible},
                                                     {"FixedColumnCount", Grid::Constraint::FixedColumnCount},
                                                     {"FixedRowCount", Grid::Constraint::FixedRowCount}});

// Properties are written through the setters, so values arriving this way also get the lower limit
// on constraintCount and mark the layout dirty.
const bool registered = names && TypeRegistry::Register<Grid>("GridLayoutGroup")
                                     .Base<LayoutGroup>()
                                     .Property<glm::vec2>("cellSize", &Grid::cellSize, &Grid::SetCellSize)
                                     .Property<glm::vec2>("spacing", &Grid::spacing, &Grid::SetSpacing)
                                     .Property<Grid::Corner>("startCorner", &Grid::startCorner, &Grid::SetStartCorner)
                                     .Property<Grid::StartAxis>("startAxis", &Grid::startAxis, &Grid::SetStartAxis)
                                     .Property<Grid::Constraint>("constraint", &Grid::constraint, &Grid::SetConstraint)
                                     .Property<int>("constraintCount", &Grid::constraintCount,
                                                    &Grid::SetConstraintCount)
                                     .Done();

int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }

}  // namespace

void GridLayoutGroup::SetCellSize(const glm::vec2& v) {
    cellSize_ = v;
    SetDirty();
}
void GridLayoutGroup::SetSpacing(const glm::vec2& v) {
    spacing_ = v;
    SetDirty();
}
void GridLayoutGroup::SetStartCorner(Corner c) {
    startCorner_ = c;
    SetDirty();
}
void GridLayoutGroup::SetStartAxis(StartAxis a) {
    startAxis_ = a;
    SetDirty();
}
void GridLayoutGroup::SetConstraint(Constraint c) {
    constraint_ = c;
    SetDirty();
}
void GridLayoutGroup::SetConstraintCount(int n) {
    // The count is used as a divisor in the layout steps, so zero must never be stored.
    if (n < 1) {
        Log::Warning("GridLayoutGroup.constraintCount: " + std::to_string(n) + " raised to 1", this);
        n = 1;
    }
    constraintCount_ = n;
    SetDirty();
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = static_cast<int>(rectChildren().size());
    int minColumns = 0;
    int preferredColumns = 0;
    if (constraint_ == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = constraintCount_;
    } else if (constraint_ == Constraint::FixedRowCount) {
        // Rounds up to hold all children: 7 in 3 rows need 3 columns. The small subtraction keeps
        // a quotient a hair above a whole number from adding an empty column.
        minColumns = preferredColumns =
            CeilToInt(static_cast<float>(count) / static_cast<float>(constraintCount_) - 0.001f);
    } else {
        minColumns = 1;
        // Aims at a roughly square grid: 10 children have a root of about 3.16 and so prefer 4
        // columns.
        preferredColumns = CeilToInt(std::sqrt(static_cast<float>(count)));
    }
    const float pad = static_cast<float>(padding().horizontal());
    // Every column brings a gap, then one is taken off, as n columns have n - 1 gaps. Three
    // columns of 100 with spacing 10 take 3 * 110 - 10 = 320, plus padding.
    SetLayoutInputForAxis(pad + (cellSize_.x + spacing_.x) * static_cast<float>(minColumns) - spacing_.x,
                          pad + (cellSize_.x + spacing_.x) * static_cast<float>(preferredColumns) - spacing_.x, -1.0f,
                          0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = static_cast<int>(rectChildren().size());
    int minRows = 0;
    if (constraint_ == Constraint::FixedColumnCount) {
        minRows = CeilToInt(static_cast<float>(count) / static_cast<float>(constraintCount_) - 0.001f);
    } else if (constraint_ == Constraint::FixedRowCount) {
        minRows = constraintCount_;
    } else {
        // This is the width the rect has now, not the preferred one computed above, so the row
        // count matches the columns that really fit.
        const float width = rectTransform()->rect().width;
        // Adding one spacing makes up for the last column having no gap after it. With no padding,
        // cells of 100 and spacing 10, a width of 320 gives 330 / 110 = 3 columns; the 0.001 keeps
        // such an exact fit from rounding down to 2.
        const int cellCountX =
            std::max(1, FloorToInt((width - static_cast<float>(padding().horizontal()) + spacing_.x + 0.001f) /
                                   (cellSize_.x + spacing_.x)));
        minRows = CeilToInt(static_cast<float>(count) / static_cast<float>(cellCountX));
    }
    const float minSpace = static_cast<float>(padding().vertical()) +
                           (cellSize_.y + spacing_.y) * static_cast<float>(minRows) - spacing_.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1.0f, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCellsAlongAxis(0); }
void GridLayoutGroup::SetLayoutVertical() { SetCellsAlongAxis(1); }

// The horizontal call sets anchors and sizes and returns; the vertical call does all the placing,
// on both axes.
void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const auto children = rectChildren();
    const int count = static_cast<int>(children.size());
    if (axis == 0) {
        // Sizes first; positions wait for the vertical pass, when both axes are known.
        for (RectTransform* child : children) {
            // Everything either pass will write is claimed here, positions included, since the
            // vertical pass adds nothing to the tracker.
            tracker().Add(this, child,
                          DrivenTransformProperties::Anchors | DrivenTransformProperties::AnchoredPosition |
                              DrivenTransformProperties::SizeDelta);
            // Both anchors share one point, so the child doesn't stretch with its parent and the
            // cell size can serve as its size delta.
            child->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
            child->SetSizeDelta(cellSize_);
        }
        return;
    }
    const Rect r = rectTransform()->rect();
    int cellCountX = 1;
    int cellCountY = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        cellCountX = constraintCount_;
        // Integer division rounded up: 7 children in 3 columns give 2 + 1 = 3 rows. With no more
        // children than columns, the single row set above stands.
        if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
    } else if (constraint_ == Constraint::FixedRowCount) {
        cellCountY = constraintCount_;
        if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
    } else {
        // A cell and gap that together take no room would mean dividing by zero or a negative
        // number, so the count is unlimited instead; the clamps below bring it down to the
        // children present.
        cellCountX =
            cellSize_.x + spacing_.x <= 0.0f
                ? INT_MAX
                : std::max(1, FloorToInt((r.width - static_cast<float>(padding().horizontal()) + spacing_.x + 0.001f) /
                                         (cellSize_.x + spacing_.x)));
        cellCountY =
            cellSize_.y + spacing_.y <= 0.0f
                ? INT_MAX
                : std::max(1, FloorToInt((r.height - static_cast<float>(padding().vertical()) + spacing_.y + 0.001f) /
                                         (cellSize_.y + spacing_.y)));
    }
    // This relies on the numeric values of Corner: the remainder is 1 for the right-hand corners
    // and the quotient is 1 for the lower ones, so LowerRight, 3, gives 1 and 1.
    const int cornerX = static_cast<int>(startCorner_) % 2;
    const int cornerY = static_cast<int>(startCorner_) / 2;
    int cellsPerMainAxis, actualX, actualY;
    if (startAxis_ == StartAxis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        // Only cells in use count for alignment: 3 children in a grid of 5 fixed columns make a
        // block 3 wide. The inner max keeps the upper bound at 1 without children, as clamp needs
        // bounds in order.
        actualX = std::clamp(cellCountX, 1, std::max(1, count));
        actualY = std::clamp(cellCountY, 1,
                             std::max(1, CeilToInt(static_cast<float>(count) / static_cast<float>(cellsPerMainAxis))));
    } else {
        // Filling by columns can use fewer of them than the constraint allows: 4 children with 3
        // fixed columns give 2 rows, and so just 2 columns of 2.
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, std::max(1, count));
        actualX = std::clamp(cellCountX, 1,
                             std::max(1, CeilToInt(static_cast<float>(count) / static_cast<float>(cellsPerMainAxis))));
    }
    // Size of the used block without padding, with one gap fewer than cells on each axis.
    const glm::vec2 required(static_cast<float>(actualX) * cellSize_.x + static_cast<float>(actualX - 1) * spacing_.x,
                             static_cast<float>(actualY) * cellSize_.y + static_cast<float>(actualY - 1) * spacing_.y);
    const glm::vec2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int i = 0; i < count; ++i) {
        int px, py;
        if (startAxis_ == StartAxis::Horizontal) {
            px = i % cellsPerMainAxis;
            py = i / cellsPerMainAxis;
        } else {
            px = i / cellsPerMainAxis;
            py = i % cellsPerMainAxis;
        }
        // Mirrors within the used block, not the full cell count, so the cells stay inside the
        // aligned area: with 3 used columns, 0 becomes 2 and 2 becomes 0.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        RectTransform* child = children[static_cast<std::size_t>(i)];
        // One step is a cell plus its gap, so with cells of 100 and spacing 10, column 2 starts
        // 220 after the block's start.
        SetChildAlongAxis(child, 0, start.x + (cellSize_.x + spacing_.x) * static_cast<float>(px), cellSize_.x);
        SetChildAlongAxis(child, 1, start.y + (cellSize_.y + spacing_.y) * static_cast<float>(py), cellSize_.y);
    }
}

}  // namespace engine
