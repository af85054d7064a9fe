#include "data/tbl_db.h"
