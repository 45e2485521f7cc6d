// Test stub: an add-on product header.
#pragma once
