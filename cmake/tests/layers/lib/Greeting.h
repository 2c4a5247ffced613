/*
 * Declares greeting, the library function that plug-in and user sources include.
 */
#pragma once

int greeting();
