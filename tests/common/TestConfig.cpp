// Compiled into each test program with its own settings.
bool velm_test_is_gui = VELM_TEST_GUI;
const char *velm_test_data_dir = VELM_TEST_DATA_DIR;
