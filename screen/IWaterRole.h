// What a two-faced character asks of the water-pouring level's character script on its parent.
#pragma once

namespace Velmora {

/// Implemented by the water level's character script (RoleControl_00011), so that the face component
/// can read it without knowing the level's classes.
class IWaterRole {
 public:
  virtual ~IWaterRole() = default;
  /// The bottle was brought to this character recently.
  virtual bool IsEnter() const = 0;
  /// The water poured here is the right answer.
  virtual bool IsOver() const = 0;
};

}  // namespace Velmora
