/*
 * Bounding sphere made of the base class's centre and a radius, with tests for points. IsWithin is
 * strict, so a point exactly on the surface is not within; IsOnLimits accepts it, with the
 * tolerance of IsNull.
 */
#include "trivetutils/SphereBox.h"

#include "trivetutils/CubeBox.h"

namespace Trivet
{
	namespace Math
	{
		SphereBox::SphereBox()
			: ContainerBox()
			, MemoryTraced< SphereBox >()
			, m_fRadius( 0.0f )
		{
		}

		SphereBox::SphereBox( Point< float, 3 > const & p_ptCenter, float p_fRadius )
			: ContainerBox( p_ptCenter )
			, MemoryTraced< SphereBox >()
			, m_fRadius( p_fRadius )
		{
		}

		SphereBox::SphereBox( SphereBox const & p_other )
			: ContainerBox( p_other )
			, MemoryTraced< SphereBox >()
			, m_fRadius( p_other.m_fRadius )
		{
		}

		SphereBox & SphereBox::operator=( SphereBox const & p_other )
		{
			ContainerBox::operator=( p_other );
			m_fRadius = p_other.m_fRadius;
			return *this;
		}

		SphereBox::~SphereBox()
		{
		}

		// The radius reaches from the centre to a corner, so the sphere encloses the whole box:
		// half sizes 1, 2 and 2 give 3.
		void SphereBox::FromCubeBox( CubeBox const & p_box )
		{
			m_ptCenter = p_box.GetCenter();
			m_fRadius = ( p_box.GetMax() - m_ptCenter ).GetLength();
		}

		bool SphereBox::IsWithin( Point< float, 3 > const & p_point )const
		{
			return ( p_point - m_ptCenter ).GetLength() < m_fRadius;
		}

		bool SphereBox::IsOnLimits( Point< float, 3 > const & p_point )const
		{
			return IsNull( ( p_point - m_ptCenter ).GetLength() - m_fRadius );
		}
	}
}
