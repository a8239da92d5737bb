#pragma once

#include "trivetutils/Point.h"
#include "trivetutils/Serialisable.h"

#include <cstdint>

namespace Trivet
{
	namespace Math
	{
		//! A colour of four floats red, green, blue and alpha, nominally in [0, 1].
		/*!
		Saved as the point's four raw floats; written as one text line "r g b a".
		*/
		class Colour : public Point< float, 4 >, public Utils::Textable
		{
		public:
			//! (0, 0, 0, 0).
			Colour();
			Colour( float p_fRed, float p_fGreen, float p_fBlue, float p_fAlpha );
			explicit Colour( Point< float, 4 > const & p_point );
			Colour( Colour const & p_other ) = default;
			~Colour() override = default;
			Colour & operator=( Colour const & p_other ) = default;

			float GetRed()const { return ( *this )[0]; }
			float GetGreen()const { return ( *this )[1]; }
			float GetBlue()const { return ( *this )[2]; }
			float GetAlpha()const { return ( *this )[3]; }

			//! Alpha in the top byte, then red, green, blue: each component clamped to [0, 1], times 255, truncated.
			uint32_t ConvertToARGB()const;

			//! "%f %f %f %f" without a line end; true when something was written.
			bool Write( Utils::File & p_file )const override;
			//! One line of at least four numbers separated by blanks, tabs, commas or semicolons: the last four
			//! are red, green, blue, alpha. False, with the colour unchanged, for a missing line or fewer values.
			bool Read( Utils::File & p_file ) override;

		public:
			static Colour const White;
			static Colour const Black;
			static Colour const Red;
			static Colour const Green;
			static Colour const Blue;
			static Colour const DarkRed;
			static Colour const DarkGreen;
			static Colour const DarkBlue;
			static Colour const LightRed;
			static Colour const LightGreen;
			static Colour const LightBlue;
			static Colour const White75;
			static Colour const Black75;
			static Colour const Red75;
			static Colour const Green75;
			static Colour const Blue75;
			static Colour const DarkRed75;
			static Colour const DarkGreen75;
			static Colour const DarkBlue75;
			static Colour const LightRed75;
			static Colour const LightGreen75;
			static Colour const LightBlue75;
			static Colour const White50;
			static Colour const Black50;
			static Colour const Red50;
			static Colour const Green50;
			static Colour const Blue50;
			static Colour const DarkRed50;
			static Colour const DarkGreen50;
			static Colour const DarkBlue50;
			static Colour const LightRed50;
			static Colour const LightGreen50;
			static Colour const LightBlue50;
			static Colour const White25;
			static Colour const Black25;
			static Colour const Red25;
			static Colour const Green25;
			static Colour const Blue25;
			static Colour const DarkRed25;
			static Colour const DarkGreen25;
			static Colour const DarkBlue25;
			static Colour const LightRed25;
			static Colour const LightGreen25;
			static Colour const LightBlue25;
			static Colour const Transparent;
		};
	}
}
