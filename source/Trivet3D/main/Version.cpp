/*
 * Compares versions in two ways, exactly or by major number alone, so the inclusive operators are
 * not the negation of the strict ones.
 */
#include "Trivet3D/main/Version.h"

namespace Trivet3D
{
	Version::Version( int32_t p_iMajor, int32_t p_iMinor )
		: m_iMajor( p_iMajor )
		, m_iMinor( p_iMinor )
	{
	}

	bool Version::operator==( Version const & p_other )const
	{
		return m_iMajor == p_other.m_iMajor && m_iMinor == p_other.m_iMinor;
	}

	bool Version::operator!=( Version const & p_other )const
	{
		return !( *this == p_other );
	}

	// The minor counts only between equal majors: 0.9 < 1.2 holds although 9 is above 2.
	bool Version::operator<( Version const & p_other )const
	{
		return m_iMajor < p_other.m_iMajor || ( m_iMajor == p_other.m_iMajor && m_iMinor < p_other.m_iMinor );
	}

	bool Version::operator>( Version const & p_other )const
	{
		return m_iMajor > p_other.m_iMajor || ( m_iMajor == p_other.m_iMajor && m_iMinor > p_other.m_iMinor );
	}

	// 0.7 <= 0.6 holds, as both majors are 0.
	bool Version::operator<=( Version const & p_other )const
	{
		return m_iMajor <= p_other.m_iMajor;
	}

	bool Version::operator>=( Version const & p_other )const
	{
		return m_iMajor >= p_other.m_iMajor;
	}
}
