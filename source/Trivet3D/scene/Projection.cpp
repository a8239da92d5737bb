/*
 * Sweeps an outline along an axis by adding the same step to each ring of points and joining
 * neighbouring rings with quads. The constructor and Modify both go through _setParameters, which
 * stores the values and derives the step, before GeneratePoints, which takes its input from those
 * members alone. Modify also runs Cleanup in between, before GeneratePoints has checked the new
 * values.
 */
#include "Trivet3D/scene/Projection.h"

#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/scene/Submesh.h"

#include <algorithm>
#include <vector>

using namespace Trivet;
using namespace Trivet::Math;

namespace Trivet3D
{
	Projection::Projection( MeshManager * p_pManager, PatternPtr const & p_pPattern, Point< float, 3 > const & p_ptAxis, bool p_bClosed, float p_fDepth, uint32_t p_uiNbFaces, String const & p_strName )
		: Mesh( p_pManager, p_strName )
		, m_fDepth( 0.0f )
		, m_bClosed( false )
		, m_uiNbFaces( 0 )
	{
		m_eMeshType = eProjection;
		_setParameters( p_pPattern, p_ptAxis, p_bClosed, p_fDepth, p_uiNbFaces );
		GeneratePoints();
	}

	Projection::~Projection()
	{
	}

	void Projection::Modify( PatternPtr const & p_pPattern, Point< float, 3 > const & p_ptAxis, bool p_bClosed, float p_fDepth, uint32_t p_uiNbFaces )
	{
		_setParameters( p_pPattern, p_ptAxis, p_bClosed, p_fDepth, p_uiNbFaces );
		Cleanup();
		GeneratePoints();
	}

	void Projection::GeneratePoints()
	{
		// A missing or empty pattern ends here without a warning, and front() and back() below can
		// rely on at least one point.
		if ( !m_pPattern || !m_pPattern->GetSize() )
		{
			return;
		}

		if ( !_isUsableSize( m_fDepth ) || !m_uiNbFaces || m_ptStep == Point< float, 3 >() )
		{
			_refuse( "Projection", String( "depth " ) + ( String() << m_fDepth ) + ", face count " + ( String() << m_uiNbFaces ) + " and axis must not be null" );
			return;
		}

		// The outline, closed on a copy so that the caller's pattern stays as it is.
		std::vector< Point< float, 3 > > l_arrayOutline( m_pPattern->begin(), m_pPattern->end() );

		// Points A, B, C become C, A, B, C, so the segment from C to A is built like the others.
		if ( m_bClosed && !( l_arrayOutline.front() == l_arrayOutline.back() ) )
		{
			l_arrayOutline.insert( l_arrayOutline.begin(), l_arrayOutline.back() );
		}

		uint32_t const l_uiCount = uint32_t( l_arrayOutline.size() );

		// Widened to 64 bits before multiplying, so a huge face count cannot wrap round and pass.
		// 4 outline points and 10 faces count as 80.
		if ( uint64_t( l_uiCount ) * m_uiNbFaces * 2 > MaxGeneratedFaces )
		{
			_refuse( "Projection", String( "face count " ) + ( String() << m_uiNbFaces ) + " is too large" );
			return;
		}

		float l_fTotal = 0.0f;

		for ( uint32_t k = 1; k < l_uiCount; ++k )
		{
			l_fTotal += ( l_arrayOutline[k] - l_arrayOutline[k - 1] ).GetSquaredLength();
		}

		// An open outline of 5 points has 4 segments and gets 4 groups. A single point would give
		// 0, hence the minimum of 1.
		uint32_t const l_uiNbGroups = std::max( 1u, m_bClosed ? l_uiCount + 1 : l_uiCount - 1 );
		SubmeshPtr l_pSubmesh = CreateSubmesh( l_uiNbGroups );
		Submesh & l_submesh = *l_pSubmesh;
		std::vector< uint32_t > l_arrayPrevious( l_uiCount );
		std::vector< uint32_t > l_arrayNew( l_uiCount );

		for ( uint32_t k = 0; k < l_uiCount; ++k )
		{
			l_arrayPrevious[k] = l_submesh.AddPoint( l_arrayOutline[k] )->GetIndex();
		}

		Point< float, 3 > l_ptLo;
		Point< float, 3 > l_ptHi;

		for ( uint32_t j = 1; j <= m_uiNbFaces; ++j )
		{
			l_ptHi[1] = 0.0f;
			l_ptLo[1] = 0.0f;
			// The u coordinate is the ring's share of the depth: ring 2 of 4 gives 0.5.
			l_ptHi[0] = float( j ) / float( m_uiNbFaces );
			float l_fSum = 0.0f;

			for ( uint32_t k = 0; k < l_uiCount; ++k )
			{
				l_arrayNew[k] = l_submesh.AddPoint( *l_submesh.GetPoint( l_arrayPrevious[k] ) + m_ptStep )->GetIndex();
			}

			for ( uint32_t k = 1; k < l_uiCount; ++k )
			{
				l_fSum += ( *l_submesh.GetPoint( l_arrayPrevious[k] ) - *l_submesh.GetPoint( l_arrayPrevious[k - 1] ) ).GetSquaredLength();
				// An outline of coinciding points has no length to spread v over.
				l_ptHi[1] = l_fTotal > 0.0f ? l_fSum / l_fTotal : 0.0f;
				l_submesh.AddQuadFace( l_arrayPrevious[k - 1], l_arrayPrevious[k], l_arrayNew[k], l_arrayNew[k - 1], std::min( k - 1, l_uiNbGroups - 1 ), l_ptLo, l_ptHi );
				l_ptLo[1] = l_ptHi[1];
			}

			// The ring just added becomes the base of the next one, and its u the lower bound.
			l_arrayPrevious.swap( l_arrayNew );
			l_ptLo[0] = l_ptHi[0];
		}

		l_submesh.GenerateBuffers();
	}

	void Projection::_setParameters( PatternPtr const & p_pPattern, Point< float, 3 > const & p_ptAxis, bool p_bClosed, float p_fDepth, uint32_t p_uiNbFaces )
	{
		m_pPattern = p_pPattern;
		m_bClosed = p_bClosed;
		m_fDepth = p_fDepth;
		m_uiNbFaces = p_uiNbFaces;
		m_ptStep = p_ptAxis.GetNormalised() * p_fDepth;

		// Depth 10 over 5 faces gives a step of length 2. With no faces the division is skipped
		// and GeneratePoints refuses the count.
		if ( p_uiNbFaces )
		{
			m_ptStep /= float( p_uiNbFaces );
		}
	}
}
