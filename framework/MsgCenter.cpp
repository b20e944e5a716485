// The message center's line in the run trace.
#include "framework/MsgCenter.h"

namespace Velmora::Messages {

void MsgCenter::trace(MessageEventType id, const std::string& arguments) {
  engine::Trace::Write("msg", ToString(id) + arguments);
}

}  // namespace Velmora::Messages
