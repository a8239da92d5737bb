/*
 * Builds a flat grid of quads in a single submesh from a width, a length and two subdivision
 * counts. The constructor and Modify store the values and then run GeneratePoints, which checks
 * the face count and the sizes before it creates anything. Points are laid down first, column by
 * column, and the faces then refer to them by index.
 */
#include "Trivet3D/scene/Plane.h"

#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/scene/Submesh.h"

#include "Trivet3D/main/Logger.h"

#include <cmath>

using namespace Trivet;
using namespace Trivet::Math;

namespace Trivet3D
{
	// Takes the z subdivisions before the x ones, while Modify takes x first; both are plain
	// integers, so the compiler does not notice a swap.
	Plane::Plane( MeshManager * p_pManager, float p_fWidth, float p_fLength, uint32_t p_uiSubDivisionsZ, uint32_t p_uiSubDivisionsX, String const & p_strName )
		: Mesh( p_pManager, p_strName )
		, m_fLength( p_fLength )
		, m_fWidth( p_fWidth )
		, m_uiSubDivisionsX( p_uiSubDivisionsX )
		, m_uiSubDivisionsZ( p_uiSubDivisionsZ )
	{
		m_eMeshType = ePlane;
		GeneratePoints();
	}

	Plane::~Plane()
	{
	}

	void Plane::Modify( float p_fWidth, float p_fLength, uint32_t p_uiSubDivisionsX, uint32_t p_uiSubDivisionsZ )
	{
		m_fWidth = p_fWidth;
		m_fLength = p_fLength;
		m_uiSubDivisionsX = p_uiSubDivisionsX;
		m_uiSubDivisionsZ = p_uiSubDivisionsZ;
		// Comes before GeneratePoints, which creates a new submesh each time and does not look for
		// an old one.
		Cleanup();
		GeneratePoints();
	}

	void Plane::GeneratePoints()
	{
		m_fWidth = std::abs( m_fWidth );
		m_fLength = std::abs( m_fLength );
		uint64_t const l_uiColumns = uint64_t( m_uiSubDivisionsX ) + 1;
		uint64_t const l_uiRows = uint64_t( m_uiSubDivisionsZ ) + 1;

		// Two triangles per cell: 3 subdivisions along x and 1 along z make 4 x 2 cells, hence 16
		// faces.
		if ( l_uiColumns * l_uiRows * 2 > MaxGeneratedFaces )
		{
			_refuse( "Plane", String( "subdivisions " ) + ( String() << m_uiSubDivisionsX ) + " and " + ( String() << m_uiSubDivisionsZ ) + " are too large" );
			return;
		}

		if ( !_isUsableSize( m_fWidth ) || !_isUsableSize( m_fLength ) )
		{
			_refuse( "Plane", String( "width " ) + ( String() << m_fWidth ) + " and length " + ( String() << m_fLength ) + " must be finite and not 0" );
			return;
		}

		uint32_t const l_uiSx = m_uiSubDivisionsX;
		uint32_t const l_uiSz = m_uiSubDivisionsZ;
		SubmeshPtr l_pSubmesh = CreateSubmesh( 1 );
		Submesh & l_submesh = *l_pSubmesh;
		// n subdivisions cut a side into n + 1 cells: a width of 10 with 4 subdivisions gives
		// steps of 2.
		float const l_fDx = m_fWidth / float( l_uiSx + 1 );
		float const l_fDz = m_fLength / float( l_uiSz + 1 );

		for ( uint32_t i = 0; i <= l_uiSx + 1; ++i )
		{
			for ( uint32_t j = 0; j <= l_uiSz + 1; ++j )
			{
				l_submesh.AddPoint( float( i ) * l_fDx, 0.0f, float( j ) * l_fDz );
			}
		}

		// Index of the point in column i, row j, matching the order of the loop above. With l_uiSz
		// = 1 a column has 3 points, so column 2, row 1 is point 7.
		auto l_g = [l_uiSz]( uint32_t p_i, uint32_t p_j ) { return p_i * ( l_uiSz + 2 ) + p_j; };
		Point< float, 3 > l_ptLo;
		Point< float, 3 > l_ptHi;

		for ( uint32_t c = 0; c <= l_uiSx; ++c )
		{
			l_ptHi[0] += 1.0f / float( l_uiSx + 1 );

			for ( uint32_t r = 0; r <= l_uiSz; ++r )
			{
				l_ptHi[1] += 1.0f / float( l_uiSz + 1 );
				l_submesh.AddQuadFace( l_g( c, r ), l_g( c + 1, r ), l_g( c + 1, r + 1 ), l_g( c, r + 1 ), 0, l_ptLo, l_ptHi );
				l_ptLo[1] = l_ptHi[1];
			}

			// Only the first coordinate moves on here. The second is not taken back, so with
			// l_uiSz = 1 column 0 runs from 0 to 1 and column 1 from 1 to 2.
			l_ptLo[0] = l_ptHi[0];
		}

		l_submesh.GenerateBuffers();
		Logger::LogMessage( "Plane - %s - NbVertex : %u", GetName().c_str(), l_submesh.GetNbPoints() );
	}
}
