#pragma once

// How a modal box was closed. mrNone: without an answer (a quit request closed it).
enum class TModalResult { mrNone, mrOk, mrCancel, mrYes, mrNo };
