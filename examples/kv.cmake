# kv's cases. Those that leave the store alone compare with expected/kv.<case>.txt; the session
# script runs the store's commands in a folder of its own and checks what they print and leave.
check_example(kv help --help)
check_example(kv help_command help)
check_example(kv help_put help put)
check_example(kv help_put_help_option help put --help)
check_example(kv put_help put --help)
check_example(kv list_help_after_option list --prefix x --help)
check_example(kv missing_command)
check_example(kv unknown_command lst)
check_example(kv unknown_option put --colour k v)
check_example(kv missing_argument put k)
check_example(kv extra_argument get k v)
check_example(kv missing_db_value --db)
check_example(kv help_unknown help nope)
if(BUILD_TESTING)
  add_test(NAME example_kv.session
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/kv_session.sh $<TARGET_FILE:example_kv>)
endif()
