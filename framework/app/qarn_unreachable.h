// The one message of a database server out of reach.
//
// While the server cannot be reached, one action of the operator (a click, a
// key) may meet the fault many times: a reconnect that fails, the statements
// after it, the DataWindows a window fills as it opens. The operator reads
// one message for all of them, naming the server and what to do; a repeat
// within the same action, and a DataWindow's own error box with its codes and
// statement, are left out (the database-error log keeps the details).
//
// qarn_unreachable_text(server, fault): the message (the server name trimmed):
//   Lost          "与数据库服务器 <server> 的连接已断开！！"
//   NotReconnected "与数据库服务器 <server> 的连接已断开，重新连接没有成功！！"
//   NotConnected  "不能连接数据库服务器 <server>！！"
//   each followed by "\r\n请检查网络和数据库服务器后再试！！".
// qarn_unreachable_fault(tr, sqldbcode): the fault a failure with this
//   SQLDBCode on `tr` is: 10025 Lost; 10005 NotReconnected while `tr` is
//   connected (its connection lost and not made again), NotConnected when
//   it is not; nothing for any other code (not a connection fault).
// qarn_tell_unreachable(text): shows the text under "错误信息" (gnv_app's
//   of_messagebox; without gnv_app nothing is shown) unless such a message
//   was shown in this action already; true when shown. The action lasts
//   until the event loop turns after the message was closed, so the steps
//   that run on from the failure (the same click) say nothing more, and the
//   operator's next action is told again.
// qarn_unreachable_told(): such a message was shown in this action.
// qarn_failed_unreachable(tr): after a statement or read on `tr` failed:
//   true when it failed on a server out of reach (`tr` not connected, or its
//   connection lost and not made again), told as above (nothing when told in
//   this action already), so the caller says nothing more of it; false for
//   any other failure (and a null `tr`), which the caller words itself.
// qarn_retrieve_list(list): retrieves a drop-down list's own store (whose
//   errors no one hears) and gives its answer; a retrieve that failed on a
//   lost or failed connection of its transaction is told as above.
#pragma once

#include <QString>
#include <optional>

namespace rt {
class Transaction;
namespace dw {
class DataStore;
}
}  // namespace rt

enum class qarn_unreachable { Lost, NotReconnected, NotConnected };

QString qarn_unreachable_text(const QString& server, qarn_unreachable fault);
std::optional<qarn_unreachable> qarn_unreachable_fault(const rt::Transaction& tr, long sqldbcode);
bool qarn_tell_unreachable(const QString& text);
bool qarn_unreachable_told();
bool qarn_failed_unreachable(rt::Transaction* tr);
long qarn_retrieve_list(rt::dw::DataStore& list);
