#pragma once

#include "Trivet3D/render_system/PrimitiveType.h"

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/Point.h"
#include "trivetutils/Serialisable.h"

namespace Trivet3D
{
	//! The projection settings of a camera: a 3D perspective or a 2D orthographic view of a window.
	/*!
	A window width or height of 0 is taken as 1 wherever the size is used, so no projection divides by
	zero; the getters give the stored values.
	*/
	class Viewport
		: public Trivet::Utils::Serialisable
		, public Trivet::Utils::Textable
		, public MemoryTraced< Viewport >
	{
	public:
		typedef enum
		{
			e3DView = 0,
			e2DView = 1,
		} eTYPE;

		//! The type names of the text form, by type.
		static char const * const xstring_type[2];

	public:
		Viewport( unsigned int p_uiWidth, unsigned int p_uiHeight, eTYPE p_eType );
		Viewport( Viewport const & p_other ) = default;
		Viewport & operator=( Viewport const & p_other ) = default;
		~Viewport() override;

		//! Loads the projection (perspective or orthographic) and leaves the model-view matrix current, reset.
		virtual void Render( ePRIMITIVE_TYPE p_eDisplayMode );
		//! "\tviewport 3d\n" or "\tviewport 2d\n", as the scene script reads a camera's viewport.
		bool Write( Trivet::Utils::File & p_file )const override;
		bool Read( Trivet::Utils::File & p_file ) override;
		//! The type (32 bits), then far, near and fovy, or for a 2D view far, near, left, right, top, bottom.
		bool Save( Trivet::Utils::File & p_file )const override;
		//! Reads what Save wrote; false, with the viewport unchanged, for a short record or an unknown type.
		bool Load( Trivet::Utils::File & p_file ) override;

		//! The object-space point on the far plane under the window point.
		Trivet::Math::Point< float, 3 > GetDirection( Trivet::Math::Point< int, 2 > const & p_ptMouse )const;

		eTYPE GetType()const { return m_eType; }
		float GetRatio()const { return m_fRatio; }
		float GetNearView()const { return m_fNearView; }
		float GetFarView()const { return m_fFarView; }
		float GetFOVY()const { return m_fFovY; }
		float GetLeft()const { return m_fLeft; }
		float GetRight()const { return m_fRight; }
		float GetTop()const { return m_fTop; }
		float GetBottom()const { return m_fBottom; }
		int GetWindowWidth()const { return int( m_uiWindowWidth ); }
		int GetWindowHeight()const { return int( m_uiWindowHeight ); }

		void SetType( eTYPE p_eType ) { m_eType = p_eType; }
		void SetRatio( float p_fRatio ) { m_fRatio = p_fRatio; }
		void SetNearView( float p_fNear ) { m_fNearView = p_fNear; }
		void SetFarView( float p_fFar ) { m_fFarView = p_fFar; }
		void SetFOVY( float p_fFovY ) { m_fFovY = p_fFovY; }
		void SetLeft( float p_fLeft ) { m_fLeft = p_fLeft; }
		void SetRight( float p_fRight ) { m_fRight = p_fRight; }
		void SetTop( float p_fTop ) { m_fTop = p_fTop; }
		void SetBottom( float p_fBottom ) { m_fBottom = p_fBottom; }
		void SetWindowWidth( unsigned int p_uiWidth ) { m_uiWindowWidth = p_uiWidth; }
		void SetWindowHeight( unsigned int p_uiHeight ) { m_uiWindowHeight = p_uiHeight; }

	private:
		unsigned int _getWidth()const { return m_uiWindowWidth ? m_uiWindowWidth : 1u; }
		unsigned int _getHeight()const { return m_uiWindowHeight ? m_uiWindowHeight : 1u; }

	private:
		float m_fLeft;
		float m_fRight;
		float m_fTop;
		float m_fBottom;
		float m_fFarView;
		float m_fNearView;
		//! Vertical field of view, in degrees.
		float m_fFovY;
		eTYPE m_eType;
		unsigned int m_uiWindowWidth;
		unsigned int m_uiWindowHeight;
		float m_fRatio;
	};
}
