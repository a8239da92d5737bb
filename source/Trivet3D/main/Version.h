#pragma once

#include <cstdint>

namespace Trivet3D
{
	//! An engine version: a major and a minor number. The engine itself is 0.6.
	/*!
	Equality and the strict orderings compare both numbers; <= and >= compare the major numbers only,
	which is the rule that admits a plug-in built for an older or newer minor version.
	*/
	class Version
	{
	public:
		Version( int32_t p_iMajor = 0, int32_t p_iMinor = 6 );

		int32_t GetMajor()const { return m_iMajor; }
		int32_t GetMinor()const { return m_iMinor; }

		bool operator==( Version const & p_other )const;
		bool operator!=( Version const & p_other )const;
		bool operator<( Version const & p_other )const;
		bool operator>( Version const & p_other )const;
		//! Majors only.
		bool operator<=( Version const & p_other )const;
		//! Majors only.
		bool operator>=( Version const & p_other )const;

	private:
		int32_t m_iMajor;
		int32_t m_iMinor;
	};
}
