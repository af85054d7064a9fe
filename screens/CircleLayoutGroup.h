#pragma once

#include "engine/layout/LayoutGroup.h"

// Lays the children out on a circle: spread evenly around it, or within an arc (a sector).
// Angles are in degrees, counted from +x toward +y. Each child is centred on its place (pivot and
// anchors at the middle, its size kept). A radius of 0 or less puts every child at the centre.
class CircleLayoutGroup : public engine::LayoutGroup {
public:
    enum class LayoutMode : int { Hypodispersion = 0, Sector = 1 };

    LayoutMode mode = LayoutMode::Hypodispersion;
    float radius = 0.0f;
    float initAngle = 0.0f;
    // Sector: neighbours a fixed arc length apart instead of filling the arc.
    bool keepRadLen = false;
    float keepRadLenVal = 0.0f;
    float sectorAngle = 0.0f;
    bool sectorAlignCenter = false;
    // Sector: true makes the angle grow with the child index.
    bool sectorClockwise = true;

    void OnEnable() override;
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    void CalculateRadial();
    void Hypodispersion();
    void Sector();
    // Places the children from a start angle with a per-child step, both in radians.
    void SetLayout(float initRad, float perRad);

    static constexpr float kDegToRad = 3.14159265358979f / 180.0f;
};
