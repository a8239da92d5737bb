/*
 * Keeps the last value applied for each property of a light and copies them all together into one
 * slot of a light table. A setter stores its value and tells _changed whether it differs; the
 * entry is then written at once if the light holds a slot, or else when _enableTable next gives it
 * one. _write fills the entry and clears the changed mark, while _disableTable turns the entry off
 * and gives the slot up. Eye-space values are computed here from the model-view matrix captured
 * when the position is applied, so that matrix has to be current in Pipeline at that moment.
 */
#include "GlCommon/GlTableLightRenderer.h"

#include "GlCommon/GlLightTable.h"
#include "GlCommon/GlRenderSystem.h"

#include "Trivet3D/render_system/Pipeline.h"

using Trivet::Math::Colour;
using Trivet::Math::Point;
using Trivet::Math::SquareMatrix;

namespace Trivet3D
{
	namespace
	{
		//! p_left x p_right, both stored column after column.
		SquareMatrix< float, 4 > Multiply( SquareMatrix< float, 4 > const & p_left, SquareMatrix< float, 4 > const & p_right )
		{
			SquareMatrix< float, 4 > l_result;
			float const * l_pL = p_left.const_ptr();
			float const * l_pR = p_right.const_ptr();
			float * l_pOut = l_result.ptr();

			for ( int c = 0; c < 4; ++c )
			{
				for ( int r = 0; r < 4; ++r )
				{
					float l_fSum = 0.0f;

					for ( int k = 0; k < 4; ++k )
					{
						// Row r of the left matrix meets column c of the right one. For r = 1 and
						// c = 2 the sum is L[1]*R[8] + L[5]*R[9] + L[9]*R[10] + L[13]*R[11],
						// stored in element 9.
						l_fSum += l_pL[k * 4 + r] * l_pR[c * 4 + k];
					}

					l_pOut[c * 4 + r] = l_fSum;
				}
			}

			return l_result;
		}

		Point< float, 4 > Transform( SquareMatrix< float, 4 > const & p_matrix, Point< float, 4 > const & p_point )
		{
			Point< float, 4 > l_result( 0.0f, 0.0f, 0.0f, 0.0f );
			float const * l_pM = p_matrix.const_ptr();

			for ( int r = 0; r < 4; ++r )
			{
				// Elements 12 to 14 hold the translation and are scaled by the point's w. With an
				// x translation of 5 and no rotation, (1, 0, 0, 1) gives x = 6, while (1, 0, 0,
				// 0), a direction, keeps x = 1.
				l_result[r] = l_pM[r] * p_point[0] + l_pM[4 + r] * p_point[1] + l_pM[8 + r] * p_point[2] + l_pM[12 + r] * p_point[3];
			}

			return l_result;
		}
	}

	// The light starts changed and without a slot, so values applied before the first enable are
	// just stored, and that enable writes them together.
	GlTableLightRenderer::GlTableLightRenderer( SceneManager * p_pSceneManager )
		: GlLightRenderer( p_pSceneManager )
		, m_clAmbient( 0.0f, 0.0f, 0.0f, 0.0f )
		, m_clDiffuse( 0.0f, 0.0f, 0.0f, 0.0f )
		, m_clSpecular( 0.0f, 0.0f, 0.0f, 0.0f )
		, m_ptPosition( 0.0f, 0.0f, 0.0f, 0.0f )
		, m_ptAttenuation( 0.0f, 0.0f, 0.0f )
		, m_fExponent( 0.0f )
		, m_fCutOff( 180.0f )
		, m_bChanged( true )
		, m_iSlot( -1 )
		, m_iPreviousSlot( -1 )
		, m_mtxView( 1.0f )
	{
		_installTableCallbacks();
	}

	GlTableLightRenderer::~GlTableLightRenderer()
	{
	}

	void GlTableLightRenderer::Initialise()
	{
		m_bChanged = true;
		m_iPreviousSlot = -1;
	}

	void GlTableLightRenderer::_installTableCallbacks()
	{
		m_pfnEnable = static_cast< VoidFunction >( &GlTableLightRenderer::_enableTable );
		m_pfnDisable = static_cast< VoidFunction >( &GlTableLightRenderer::_disableTable );
		m_pfnAmbient = static_cast< ColourFunction >( &GlTableLightRenderer::_applyAmbientTable );
		m_pfnDiffuse = static_cast< ColourFunction >( &GlTableLightRenderer::_applyDiffuseTable );
		m_pfnSpecular = static_cast< ColourFunction >( &GlTableLightRenderer::_applySpecularTable );
		m_pfnOrientation = static_cast< MatrixFunction >( &GlTableLightRenderer::_applyOrientationTable );
		m_pfnPosition = static_cast< PointFunction >( &GlTableLightRenderer::_applyPositionTable );
		m_pfnConstantAtt = static_cast< FloatFunction >( &GlTableLightRenderer::_applyConstantAttTable );
		m_pfnLinearAtt = static_cast< FloatFunction >( &GlTableLightRenderer::_applyLinearAttTable );
		m_pfnQuadraticAtt = static_cast< FloatFunction >( &GlTableLightRenderer::_applyQuadraticAttTable );
		m_pfnExponent = static_cast< FloatFunction >( &GlTableLightRenderer::_applyExponentTable );
		m_pfnCutOff = static_cast< FloatFunction >( &GlTableLightRenderer::_applyCutOffTable );
	}

	void GlTableLightRenderer::_enableTable()
	{
		// The table counts from 0: an index of FirstLight + 2 gives slot 2.
		m_iSlot = m_iLightIndex - GlRenderSystem::FirstLight;

		// Without a table or a valid slot the light ends up with slot -1. Setters then only store,
		// and the changed mark survives until an enable succeeds.
		if ( !_table() || m_iSlot < 0 || m_iSlot >= GlLightTable::SlotCount )
		{
			m_iSlot = -1;
			return;
		}

		// The last test matters after a disable: slot and values may be the same as before, yet
		// the entry was turned off and has to be written again to light up.
		if ( m_bChanged || m_iSlot != m_iPreviousSlot || !_table()->GetLight( m_iSlot )->m_bOn )
		{
			_write();
		}
	}

	void GlTableLightRenderer::_disableTable()
	{
		if ( GlLightTable * l_pTable = _table() )
		{
			// Touch is called only if an entry was really turned off.
			if ( GlLightTable::Light * l_pLight = l_pTable->GetLight( m_iSlot ) )
			{
				l_pLight->m_bOn = false;
				l_pTable->Touch();
			}
		}

		// The previous slot is kept, so the next enable can tell whether the light has moved to
		// another one.
		m_iSlot = -1;
		m_iLightIndex = -1;
	}

	void GlTableLightRenderer::_applyAmbientTable( Colour const & p_colour )
	{
		// The comparison has to come before the assignment, or no change would ever be seen. The
		// other setters follow the same order.
		bool l_bChanged = !( m_clAmbient == p_colour );
		m_clAmbient = p_colour;
		_changed( l_bChanged );
	}

	void GlTableLightRenderer::_applyDiffuseTable( Colour const & p_colour )
	{
		bool l_bChanged = !( m_clDiffuse == p_colour );
		m_clDiffuse = p_colour;
		_changed( l_bChanged );
	}

	void GlTableLightRenderer::_applySpecularTable( Colour const & p_colour )
	{
		bool l_bChanged = !( m_clSpecular == p_colour );
		m_clSpecular = p_colour;
		_changed( l_bChanged );
	}

	void GlTableLightRenderer::_applyPositionTable( Point< float, 4 > const & p_position )
	{
		// The view is compared too: a light that stands still gets a new eye position as soon as
		// the camera moves.
		SquareMatrix< float, 4 > const & l_view = Pipeline::GetMatrix( Pipeline::eModelView );
		bool l_bChanged = !( m_ptPosition == p_position ) || !( m_mtxView == l_view );
		m_ptPosition = p_position;
		m_mtxView = l_view;
		_changed( l_bChanged );
	}

	// Takes no matrix from Pipeline: the eye orientation uses the view of the last position apply.
	// If the view changes, applying the position afterwards writes the entry again with the new
	// one.
	void GlTableLightRenderer::_applyOrientationTable( SquareMatrix< float, 4 > const & p_matrix )
	{
		bool l_bChanged = !( m_mtxOrientation == p_matrix );
		m_mtxOrientation = p_matrix;
		_changed( l_bChanged );
	}

	// The three factors share one point: element 0 is constant, 1 linear and 2 quadratic.
	void GlTableLightRenderer::_applyConstantAttTable( float p_fValue )
	{
		bool l_bChanged = m_ptAttenuation[0] != p_fValue;
		m_ptAttenuation[0] = p_fValue;
		_changed( l_bChanged );
	}

	void GlTableLightRenderer::_applyLinearAttTable( float p_fValue )
	{
		bool l_bChanged = m_ptAttenuation[1] != p_fValue;
		m_ptAttenuation[1] = p_fValue;
		_changed( l_bChanged );
	}

	void GlTableLightRenderer::_applyQuadraticAttTable( float p_fValue )
	{
		bool l_bChanged = m_ptAttenuation[2] != p_fValue;
		m_ptAttenuation[2] = p_fValue;
		_changed( l_bChanged );
	}

	void GlTableLightRenderer::_applyExponentTable( float p_fValue )
	{
		bool l_bChanged = m_fExponent != p_fValue;
		m_fExponent = p_fValue;
		_changed( l_bChanged );
	}

	void GlTableLightRenderer::_applyCutOffTable( float p_fValue )
	{
		bool l_bChanged = m_fCutOff != p_fValue;
		m_fCutOff = p_fValue;
		_changed( l_bChanged );
	}

	void GlTableLightRenderer::_changed( bool p_bChanged )
	{
		// Or'ed: a later unchanged value never hides an earlier change.
		m_bChanged = m_bChanged || p_bChanged;

		if ( m_bChanged && m_iSlot != -1 )
		{
			_write();
		}
	}

	void GlTableLightRenderer::_write()
	{
		GlLightTable * l_pTable = _table();
		// Leaving here keeps the changed mark set, so the values are not lost and a later call
		// tries again.
		GlLightTable::Light * l_pLight = l_pTable ? l_pTable->GetLight( m_iSlot ) : nullptr;

		if ( !l_pLight )
		{
			return;
		}

		l_pLight->m_bOn = true;
		l_pLight->m_clAmbient = m_clAmbient;
		l_pLight->m_clDiffuse = m_clDiffuse;
		l_pLight->m_clSpecular = m_clSpecular;
		l_pLight->m_ptPosition = m_ptPosition;
		l_pLight->m_ptEyePosition = Transform( m_mtxView, m_ptPosition );
		l_pLight->m_mtxOrientation = m_mtxOrientation;
		l_pLight->m_mtxEyeOrientation = Multiply( m_mtxView, m_mtxOrientation );
		l_pLight->m_ptAttenuation = m_ptAttenuation;
		l_pLight->m_fExponent = m_fExponent;
		l_pLight->m_fCutOff = m_fCutOff;
		l_pTable->Touch();
		// Recorded only after a complete write; these two values let _enableTable skip a light
		// that is already up to date.
		m_iPreviousSlot = m_iSlot;
		m_bChanged = false;
	}
}
