/*
 * Builds a box from 8 shared corners and 6 quads, with the quad's index as its group. The
 * constructor and Modify store the dimensions and run GeneratePoints, which checks them before
 * creating the submesh. Negative dimensions are kept with their sign, and how many there are
 * decides the winding.
 */
#include "Trivet3D/scene/Cube.h"

#include "Trivet3D/scene/MeshManager.h"
#include "Trivet3D/scene/Submesh.h"

#include "Trivet3D/main/Logger.h"

using namespace Trivet;
using namespace Trivet::Math;

namespace Trivet3D
{
	Cube::Cube( MeshManager * p_pManager, float p_fWidth, float p_fHeight, float p_fDepth, String const & p_strName )
		: Mesh( p_pManager, p_strName )
		, m_fHeight( p_fHeight )
		, m_fWidth( p_fWidth )
		, m_fDepth( p_fDepth )
	{
		m_eMeshType = eCube;
		GeneratePoints();
	}

	Cube::~Cube()
	{
	}

	void Cube::Modify( float p_fWidth, float p_fHeight, float p_fDepth )
	{
		m_fWidth = p_fWidth;
		m_fHeight = p_fHeight;
		m_fDepth = p_fDepth;
		Cleanup();
		GeneratePoints();
	}

	void Cube::GeneratePoints()
	{
		if ( !_isUsableSize( m_fWidth ) || !_isUsableSize( m_fHeight ) || !_isUsableSize( m_fDepth ) )
		{
			_refuse( "Cube", String( "width " ) + ( String() << m_fWidth ) + ", height " + ( String() << m_fHeight ) + " and depth " + ( String() << m_fDepth ) + " must be finite and not 0" );
			return;
		}

		// The halves keep their sign: a width of -2 puts corner 0 at x = 1 instead of -1.
		float const l_fW = m_fWidth * 0.5f;
		float const l_fH = m_fHeight * 0.5f;
		float const l_fD = m_fDepth * 0.5f;
		SubmeshPtr l_pSubmesh = CreateSubmesh( 6 );
		Submesh & l_submesh = *l_pSubmesh;
		l_submesh.AddPoint( -l_fW, -l_fH, -l_fD );
		l_submesh.AddPoint( l_fW, -l_fH, -l_fD );
		l_submesh.AddPoint( l_fW, -l_fH, l_fD );
		l_submesh.AddPoint( -l_fW, -l_fH, l_fD );
		l_submesh.AddPoint( -l_fW, l_fH, l_fD );
		l_submesh.AddPoint( -l_fW, l_fH, -l_fD );
		l_submesh.AddPoint( l_fW, l_fH, -l_fD );
		l_submesh.AddPoint( l_fW, l_fH, l_fD );

		// Corner numbers follow the order of the AddPoint calls, so the two must change together.
		// A MirroredQuads row holds the same corners as its Quads row, backwards.
		static uint32_t const Quads[6][4] = { { 3, 2, 1, 0 }, { 5, 6, 7, 4 }, { 0, 1, 6, 5 }, { 4, 7, 2, 3 }, { 1, 2, 7, 6 }, { 5, 4, 3, 0 } };
		static uint32_t const MirroredQuads[6][4] = { { 0, 1, 2, 3 }, { 4, 7, 6, 5 }, { 5, 6, 1, 0 }, { 3, 2, 7, 4 }, { 6, 7, 2, 1 }, { 0, 3, 4, 5 } };
		// Two mirrorings cancel out: width -2 with depth -4 counts 2 and uses Quads, while width
		// -2 alone counts 1 and uses MirroredQuads.
		uint32_t const l_uiNegatives = ( m_fHeight < 0.0f ? 1 : 0 ) + ( m_fWidth < 0.0f ? 1 : 0 ) + ( m_fDepth < 0.0f ? 1 : 0 );
		uint32_t const ( *l_quads )[4] = l_uiNegatives % 2 ? MirroredQuads : Quads;
		Point< float, 3 > const l_ptMin( 0.0f, 0.0f, 0.0f );
		Point< float, 3 > const l_ptMax( 1.0f, 1.0f, 0.0f );

		for ( uint32_t i = 0; i < 6; ++i )
		{
			l_submesh.AddQuadFace( l_quads[i][0], l_quads[i][1], l_quads[i][2], l_quads[i][3], i, l_ptMin, l_ptMax );
		}

		l_submesh.GenerateBuffers();
		Logger::LogMessage( "Cube - %s - NbVertex : %u", GetName().c_str(), l_submesh.GetNbPoints() );
	}
}
