#pragma once

#include <glm/glm.hpp>

#include "engine/layout/LayoutGroup.h"

namespace engine {

// Lays children out in cells of one size, filling rows (or columns) from a start corner.
// The constraint fixes the number of columns or rows; flexible fits as many columns as the
// width allows.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class StartAxis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    glm::vec2 cellSize() const { return cellSize_; }
    void SetCellSize(const glm::vec2& v);
    glm::vec2 spacing() const { return spacing_; }
    void SetSpacing(const glm::vec2& v);
    Corner startCorner() const { return startCorner_; }
    void SetStartCorner(Corner c);
    StartAxis startAxis() const { return startAxis_; }
    void SetStartAxis(StartAxis a);
    Constraint constraint() const { return constraint_; }
    void SetConstraint(Constraint c);
    int constraintCount() const { return constraintCount_; }
    // At least 1; lower values are raised with a warning.
    void SetConstraintCount(int n);

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

private:
    void SetCellsAlongAxis(int axis);

    glm::vec2 cellSize_{100.0f, 100.0f};
    glm::vec2 spacing_{0.0f};
    Corner startCorner_ = Corner::UpperLeft;
    StartAxis startAxis_ = StartAxis::Horizontal;
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
};

}  // namespace engine
