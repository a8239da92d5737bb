#pragma once

#include <clocale>
#include <locale.h>

namespace Trivet
{
	namespace Utils
	{
		//! The "C" locale, for number conversions that must not follow the process locale.
		inline locale_t GetCLocale()
		{
			static locale_t const s_locale = newlocale( LC_ALL_MASK, "C", locale_t( 0 ) );
			return s_locale;
		}
	}
}
