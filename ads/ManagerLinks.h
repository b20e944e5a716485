// What the ad manager lends each of its advert parts (the interstitial turn, the rewarded requests).
#pragma once
#include <functional>

#include "ads/AdvertWaits.h"
#include "platform/engine.h"

namespace Velmora {

class DataManager;
class Reports;
class ServiceStart;

/// Everything here is the ad manager's and is read at each use: the store is set when the manager
/// starts, and the waits may be changed in the scene or by a test after that.
struct ManagerLinks {
  /// The component the parts' bounded waits are scheduled on.
  engine::Component& host;
  const AdvertWaits& waits;
  const ServiceStart& services;
  Reports& reports;
  DataManager* const& store;
  /// Runs after every change that may change whether a full-screen advert is up.
  engine::Action screenChanged;
};

}  // namespace Velmora
