/*
 * Turns the stored view settings into pipeline matrices, and saves them to and loads them from a
 * binary record. The type decides which settings count: a field of view for 3D, four extents for
 * 2D. Save and Load must agree on the order of the fields, while the window size and the ratio
 * stay out of the record.
 */
#include "Trivet3D/scene/Viewport.h"

#include "Trivet3D/render_system/Pipeline.h"

#include "trivetutils/File.h"

#include <cstdint>

using namespace Trivet;
using namespace Trivet::Math;
using namespace Trivet::Utils;

namespace Trivet3D
{
	// Indexed by eTYPE, so the order follows its values 0 and 1.
	char const * const Viewport::xstring_type[2] = { "3d_view", "2d_view" };

	// A perspective needs a near plane in front of the eye, hence 0.1, while the orthographic
	// range runs from -2000 to 2000, as deep behind the origin as before it.
	Viewport::Viewport( unsigned int p_uiWidth, unsigned int p_uiHeight, eTYPE p_eType )
		: m_fLeft( -2.0f )
		, m_fRight( 2.0f )
		, m_fTop( 2.0f )
		, m_fBottom( -2.0f )
		, m_fFarView( 2000.0f )
		, m_fNearView( p_eType == e3DView ? 0.1f : -2000.0f )
		, m_fFovY( 45.0f )
		, m_eType( p_eType )
		, m_uiWindowWidth( p_uiWidth )
		, m_uiWindowHeight( p_uiHeight )
		, m_fRatio( 1.0f )
	{
	}

	Viewport::~Viewport()
	{
	}

	void Viewport::Render( ePRIMITIVE_TYPE )
	{
		// The projection matrix must be current before the reset, since the calls that follow act
		// on the selected matrix.
		Pipeline::MatrixMode( Pipeline::eProjection );
		Pipeline::LoadIdentity();
		Pipeline::ApplyViewport( int( _getWidth() ), int( _getHeight() ) );

		if ( m_eType == e3DView )
		{
			Pipeline::Perspective( m_fFovY, float( _getWidth() ) / float( _getHeight() ), m_fNearView, m_fFarView );
		}
		else if ( m_eType == e2DView )
		{
			// A null ratio leaves the extents as they are.
			float l_fRatio = IsNull( m_fRatio ) ? 1.0f : m_fRatio;
			// Only the vertical extents are scaled: with the default -2 to 2 and a ratio of 2, the
			// view spans -1 to 1 in height and still -2 to 2 in width.
			Pipeline::Ortho( m_fLeft, m_fRight, m_fBottom / l_fRatio, m_fTop / l_fRatio, m_fNearView, m_fFarView );
		}

		Pipeline::MatrixMode( Pipeline::eModelView );
		Pipeline::LoadIdentity();
	}

	bool Viewport::Write( File & p_file )const
	{
		return p_file.WriteText( m_eType == e2DView ? "\tviewport 2d\n" : "\tviewport 3d\n" ) > 0;
	}

	bool Viewport::Read( File & )
	{
		return false;
	}

	bool Viewport::Save( File & p_file )const
	{
		// The chain stops at the first write that fails, so a false result can leave a partial
		// record in the file.
		bool l_bReturn = p_file.Write( int32_t( m_eType ) ) && p_file.Write( m_fFarView ) && p_file.Write( m_fNearView );

		if ( l_bReturn && m_eType == e2DView )
		{
			l_bReturn = p_file.Write( m_fLeft ) && p_file.Write( m_fRight ) && p_file.Write( m_fTop ) && p_file.Write( m_fBottom );
		}
		else if ( l_bReturn )
		{
			l_bReturn = p_file.Write( m_fFovY );
		}

		return l_bReturn;
	}

	bool Viewport::Load( File & p_file )
	{
		int32_t l_iType = -1;
		float l_arrayValues[6] = {};
		// The number is checked before it is cast to eTYPE below, so m_eType never takes an
		// unknown value from a file.
		bool l_bReturn = p_file.Read( l_iType ) && ( l_iType == e3DView || l_iType == e2DView );
		size_t l_uiCount = l_iType == e2DView ? 6 : 3;

		if ( l_bReturn )
		{
			// The values go to a local array first; the members change only once the whole record
			// has been read.
			l_bReturn = p_file.ReadArray( l_arrayValues, l_uiCount ) == l_uiCount;
		}

		if ( l_bReturn )
		{
			m_eType = eTYPE( l_iType );
			m_fFarView = l_arrayValues[0];
			m_fNearView = l_arrayValues[1];

			if ( m_eType == e2DView )
			{
				m_fLeft = l_arrayValues[2];
				m_fRight = l_arrayValues[3];
				m_fTop = l_arrayValues[4];
				m_fBottom = l_arrayValues[5];
			}
			else
			{
				m_fFovY = l_arrayValues[2];
			}
		}

		return l_bReturn;
	}

	Point< float, 3 > Viewport::GetDirection( Point< int, 2 > const & p_ptMouse )const
	{
		Point< float, 3 > l_ptReturn;
		// The same guarded size as in Render, with its origin at 0, 0. The depth of 1 passed below
		// selects the far plane.
		Point< float, 4 > l_ptViewport( 0.0f, 0.0f, float( _getWidth() ), float( _getHeight() ) );
		Pipeline::UnProject( Point< int, 3 >( p_ptMouse[0], p_ptMouse[1], 1 ), l_ptViewport, l_ptReturn );
		return l_ptReturn;
	}
}
